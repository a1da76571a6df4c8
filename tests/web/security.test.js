// What the web screen refuses: a request or WebSocket without this boot's token,
// a connection that shows no token for long or crowds out a page,
// one for another host name, a WebSocket from another origin or none, a page of
// another site in a real browser, and anyone beyond the loopback addresses
// (127.0.0.1 and ::1, both the device's). A port in use is a clear error at boot.
"use strict";

const assert = require("node:assert/strict");
const { spawn } = require("node:child_process");
const fs = require("node:fs");
const http = require("node:http");
const net = require("node:net");
const os = require("node:os");
const path = require("node:path");
const { test, before, after } = require("node:test");
const { TestDevice, binDir } = require("./support/device");
const { request, MessageReader } = require("./support/raw_websocket");
const { launch } = require("./support/screen");

let device;
before(async () => {
  device = await TestDevice.boot(["--no-autostart"]);
});
after(async () => {
  await device.stop();
});

test("a request or WebSocket is let in only with the token, for this host, from the page's origin", async () => {
  const t = device.token;
  const own = device.origin;
  //   what                                   target                 host                      origin                upgrade status
  const cases = [
    ["the page with its token", `/?token=${t}`, undefined, undefined, false, 200],
    ["the page by the name localhost", `/?token=${t}`, `localhost:${device.port}`, undefined, false, 200],
    ["a script with its token", `/screen.js?token=${t}`, undefined, undefined, false, 200],
    ["no such file", `/nothing?token=${t}`, undefined, undefined, false, 404],
    ["the page without a token", "/", undefined, undefined, false, 403],
    ["a script without a token", "/screen.js", undefined, undefined, false, 403],
    ["an empty token", "/?token=", undefined, undefined, false, 403],
    ["a token cut short", `/?token=${t.slice(0, -1)}`, undefined, undefined, false, 403],
    ["a token with more after it", `/?token=${t}0`, undefined, undefined, false, 403],
    ["another boot's token", `/?token=${"0".repeat(32)}`, undefined, undefined, false, 403],
    ["another host name", `/?token=${t}`, `evil.example:${device.port}`, undefined, false, 403],
    ["a WebSocket from the page", `/?token=${t}`, undefined, own, true, 101],
    ["a WebSocket without a token", "/", undefined, own, true, 403],
    ["a WebSocket with a wrong token", `/?token=${"f".repeat(32)}`, undefined, own, true, 403],
    ["a WebSocket from another site", `/?token=${t}`, undefined, "http://evil.example", true, 403],
    ["a WebSocket from another port", `/?token=${t}`, undefined, "http://127.0.0.1:1", true, 403],
    ["a WebSocket with no Origin", `/?token=${t}`, undefined, undefined, true, 403],
    ["a WebSocket whose Origin is not its Host", `/?token=${t}`, undefined, `http://localhost:${device.port}`, true, 403],
  ];
  for (const [what, target, host, origin, upgrade, status] of cases) {
    const r = await request({ port: device.port, target, host, origin, upgrade });
    r.socket.destroy();
    assert.equal(r.status, status, what);
  }
});

test("nothing beyond 127.0.0.1 reaches the web screen", async () => {
  // 127.0.0.2 is this machine too: a listener on every address would answer it.
  const error = await new Promise((resolve) => {
    const socket = net.connect({ port: device.port, host: "127.0.0.2" });
    socket.once("connect", () => {
      socket.destroy();
      resolve(null);
    });
    socket.once("error", resolve);
  });
  assert.equal(error?.code, "ECONNREFUSED");
});

test("the screen listens on ::1 as well, so `localhost` by either address reaches only the device", async (t) => {
  const r = await request({ port: device.port, address: "::1", target: `/?token=${device.token}`, host: `[::1]:${device.port}` })
    .catch((error) => error);
  if (["EADDRNOTAVAIL", "EAFNOSUPPORT", "ENETUNREACH"].includes(r.code)) return t.skip("this machine has no IPv6");
  r.socket.destroy();
  assert.equal(r.status, 200);
  // Nobody else can take the port on ::1 while the device runs.
  const other = net.createServer();
  const error = await new Promise((resolve) => {
    other.once("error", resolve);
    other.listen(device.port, "::1", () => resolve(null));
  });
  other.close();
  assert.equal(error?.code, "EADDRINUSE");
});

test("connections that show no token are let go within seconds, and neither keep a page out nor take its slot", async () => {
  // A page that is open already keeps its connection through it all.
  const open = await request({ port: device.port, target: `/?token=${device.token}`, origin: device.origin, upgrade: true });
  assert.equal(open.status, 101);
  const page = new MessageReader(open.socket, open.rest);
  const started = Date.now();
  const gone = [];
  for (let i = 0; i < 40; ++i) {
    const socket = net.connect({ port: device.port, host: "127.0.0.1" });
    socket.on("error", () => {});
    gone.push(new Promise((resolve) => socket.on("close", resolve)));
    await new Promise((resolve) => socket.once("connect", resolve));
  }
  // Each newer one let an older go as it came, so a page's request still gets in.
  const loaded = await request({ port: device.port, target: `/?token=${device.token}` });
  loaded.socket.destroy();
  assert.equal(loaded.status, 200);
  await Promise.all(gone);
  assert.ok(Date.now() - started < 8000, `the last idle connection went after ${Date.now() - started} ms`);
  page.send({ id: "still", command: ["programs"] });
  const reply = (await page.next((m) => m.type === "reply" && m.id === "still")).message;
  assert.equal(reply.status, 0);
  open.socket.destroy();
});

test("a page of another site, in a real browser, cannot open the WebSocket even with the token", async () => {
  const site = http.createServer((req, res) => res.end("<!doctype html><title>elsewhere</title>"));
  await new Promise((resolve) => site.listen(0, "127.0.0.1", resolve));
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.goto(`http://127.0.0.1:${site.address().port}/`);
    const opened = await page.evaluate(
      (address) =>
        new Promise((resolve) => {
          const socket = new WebSocket(address);
          socket.onopen = () => resolve(true);
          socket.onclose = () => resolve(false);
        }),
      `ws://127.0.0.1:${device.port}/?token=${device.token}`,
    );
    assert.equal(opened, false);
  } finally {
    await browser.close();
    site.close();
  }
});

test("a port in use is a clear error at boot, and the device leaves its root alone", async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tavro-web-"));
  const socket = path.join(dir, "device.sock"), root = path.join(dir, "root");
  const child = spawn(path.join(binDir, "tavro-device"), ["--socket", socket, "--root", root, "--web", String(device.port)]);
  let err = "";
  child.stderr.on("data", (chunk) => (err += chunk));
  const code = await new Promise((resolve) => child.on("exit", resolve));
  assert.equal(code, 1);
  assert.match(err, new RegExp(`port ${device.port} on 127\\.0\\.0\\.1 is in use.*--web PORT.*--no-web`));
  assert.equal(fs.existsSync(root), false);
  assert.equal(fs.existsSync(socket), false);
  fs.rmSync(dir, { recursive: true, force: true });
});
