// HTTP and WebSocket spoken by hand, for what a browser will not do: a request
// without the token, an upgrade with any Origin or none, a page that stops
// reading while the device goes on.
"use strict";

const crypto = require("node:crypto");
const net = require("node:net");

// Sends one request and resolves, once the head of the answer is in, to
// {status, head, socket, rest}: `rest` holds the bytes that came after the head.
function request({ port, address = "127.0.0.1", target = "/", host, origin, upgrade = false }) {
  return new Promise((resolve, reject) => {
    const socket = net.connect({ port, host: address });
    const lines = [`GET ${target} HTTP/1.1`, `Host: ${host ?? `127.0.0.1:${port}`}`];
    if (origin !== undefined) lines.push(`Origin: ${origin}`);
    if (upgrade) {
      lines.push("Upgrade: websocket", "Connection: Upgrade", "Sec-WebSocket-Version: 13");
      lines.push(`Sec-WebSocket-Key: ${crypto.randomBytes(16).toString("base64")}`);
    } else {
      lines.push("Connection: close");
    }
    let got = Buffer.alloc(0);
    const onData = (chunk) => {
      got = Buffer.concat([got, chunk]);
      const end = got.indexOf("\r\n\r\n");
      if (end < 0) return;
      socket.off("data", onData);
      const head = got.subarray(0, end).toString();
      resolve({ status: Number(head.split(" ")[1]), head, socket, rest: got.subarray(end + 4) });
    };
    socket.on("data", onData);
    socket.once("error", reject);
    socket.once("connect", () => socket.write(`${lines.join("\r\n")}\r\n\r\n`));
  });
}

// The text messages of a WebSocket whose upgrade was answered, in order.
class MessageReader {
  constructor(socket, rest) {
    this.socket = socket;
    this.buffer = rest;
    this.messages = [];
    this.parts = [];
    this.waiters = [];
    socket.on("data", (chunk) => {
      this.buffer = Buffer.concat([this.buffer, chunk]);
      this.parse();
    });
    this.parse();
  }

  // Server frames are unmasked; a text message may come in several frames, the
  // last with its FIN bit set.
  parse() {
    for (;;) {
      const b = this.buffer;
      if (b.length < 2) return;
      let length = b[1] & 0x7f;
      let at = 2;
      if (length === 126) {
        if (b.length < 4) return;
        length = b.readUInt16BE(2);
        at = 4;
      } else if (length === 127) {
        if (b.length < 10) return;
        length = Number(b.readBigUInt64BE(2));
        at = 10;
      }
      if (b.length < at + length) return;
      const opcode = b[0] & 0x0f;
      if (opcode === 1) this.parts = [];
      if (opcode === 0 || opcode === 1) this.parts.push(b.subarray(at, at + length));
      if ((opcode === 0 || opcode === 1) && b[0] & 0x80)
        this.messages.push(JSON.parse(Buffer.concat(this.parts).toString()));
      this.buffer = b.subarray(at + length);
      this.waiters = this.waiters.filter((w) => !w());
    }
  }

  // Resolves to the first message from `from` on that `test` accepts.
  next(test, from = 0) {
    return new Promise((resolve) => {
      const check = () => {
        const i = this.messages.findIndex((m, index) => index >= from && test(m));
        if (i < 0) return false;
        resolve({ message: this.messages[i], index: i });
        return true;
      };
      if (!check()) this.waiters.push(check);
    });
  }

  // An empty pong, which the device takes as a heartbeat and answers with nothing:
  // a client that only listens can send one to have what it got acknowledged at
  // once, as a browser's traffic does.
  pong() {
    this.socket.write(Buffer.concat([Buffer.from([0x8a, 0x80]), crypto.randomBytes(4)]));
  }

  // A text message from the client, masked as a client must.
  send(object) {
    this.sendText(JSON.stringify(object));
  }

  // The same, of text as it is: what JSON.stringify would not make.
  sendText(text) {
    const payload = Buffer.from(text);
    const mask = crypto.randomBytes(4);
    let head;
    if (payload.length < 126) {
      head = Buffer.from([0x81, 0x80 | payload.length]);
    } else if (payload.length < 65536) {
      head = Buffer.from([0x81, 0x80 | 126, 0, 0]);
      head.writeUInt16BE(payload.length, 2);
    } else {
      head = Buffer.alloc(10);
      head[0] = 0x81;
      head[1] = 0x80 | 127;
      head.writeBigUInt64BE(BigInt(payload.length), 2);
    }
    const masked = Buffer.from(payload.map((byte, i) => byte ^ mask[i % 4]));
    this.socket.write(Buffer.concat([head, mask, masked]));
  }
}

module.exports = { request, MessageReader };
