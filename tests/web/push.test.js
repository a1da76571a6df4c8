// The WebSocket as the device speaks it: the state pushed on a change and only
// then, with the journal's number as it was when the state was made, that number
// alone when only the journal grew, the latest to
// a page that fell behind, commands run as ctl runs them and the others refused,
// a bound on connections, and a pause with one line when descriptors run out.
"use strict";

const assert = require("node:assert/strict");
const { execFile } = require("node:child_process");
const net = require("node:net");
const { test, before, after } = require("node:test");
const { TestDevice, binDir } = require("./support/device");
const { request, MessageReader } = require("./support/raw_websocket");
const { installProbe, until } = require("./support/screen");

let device;
before(async () => {
  device = await TestDevice.boot(["--no-autostart"]);
  installProbe(device, binDir);
});
after(async () => {
  await device.stop();
});

async function connect() {
  const r = await request({ port: device.port, target: `/?token=${device.token}`, origin: device.origin, upgrade: true });
  assert.equal(r.status, 101);
  return new MessageReader(r.socket, r.rest);
}

let nextId = 1;
// Gives a command; resolves to its reply and where it stands among the messages.
async function give(reader, ...words) {
  const id = nextId++;
  reader.send({ id, command: words });
  return reader.next((m) => m.type === "reply" && m.id === id);
}

const isState = (m) => m.type === "state";

test("the state comes at once, then on every change and only then", async () => {
  const reader = await connect();
  const first = (await reader.next(isState)).message;
  assert.deepEqual(first.state, await device.state());
  // A command that changes nothing sends no state; the next change sends one.
  const quiet = await give(reader, "programs");
  assert.equal(quiet.message.status, 0);
  const sip = await give(reader, "sip", "on");
  const next = await reader.next(isState, quiet.index);
  assert.ok(next.index > sip.index, "no state between an answer that changed nothing and the next change");
  assert.equal(next.message.state.sip.on, true);
  assert.equal(reader.messages.filter(isState).length, 2);
  await give(reader, "sip", "off");
  reader.socket.destroy();
});

// The journal's entries numbered above `since`, as ctl prints them.
async function journalSince(since) {
  const lines = (await device.ctl("journal", "--since", String(since))).split("\n");
  return lines.filter((line) => line !== "").map((line) => JSON.parse(line));
}

// The pushed state is put together from each window's part, remade only when that
// window changed: after a change to one window, to another's order or to the
// active one, and to something beside the windows, it is still ctl's state whole.
test("a pushed state made after changes to some windows is ctl's state whole", async (t) => {
  for (const text of ["PartA", "PartB"]) await device.ctl("open", "\\bin\\probe.exe", `window ${text}`);
  const a = (await device.ctl("wait", "window", "PartA")).trim();
  const b = (await device.ctl("wait", "window", "PartB")).trim();
  t.after(async () => {
    for (const hwnd of [a, b]) await device.ctl("close", hwnd);
    await device.ctl("wait", "gone", "PartA");
    await device.ctl("wait", "gone", "PartB");
  });
  await device.ctl("wait", "idle");
  const reader = await connect();
  await reader.next(isState);
  const lastPushed = () => reader.messages.filter(isState).at(-1).state;
  for (const change of [["type", a, "100", "typed into A"], ["sip", "on"], ["type", b, "100", "into B"], ["sip", "off"]]) {
    await device.ctl(...change);
    await device.ctl("wait", "idle");
    const want = JSON.stringify(await device.state());
    await until(async () => JSON.stringify(lastPushed()) === want, `the pushed state after ${change.join(" ")} is ctl's`);
  }
  reader.socket.destroy();
});

test("a pushed state carries the journal's number as it was when the state was made", async (t) => {
  const reader = await connect();
  // Whatever the outcome, the page goes and so does the program, for the tests after.
  t.after(async () => {
    reader.socket.destroy();
    const probe = (await device.state()).windows.find((w) => w.text === "Journaled");
    if (probe) await device.ctl("close", String(probe.hwnd));
    await device.ctl("wait", "gone", "Journaled");
  });
  const first = (await reader.next(isState)).message;
  // Opening a program journals its start; the first state that shows its window
  // was made after that entry, so it carries that entry's number or a later one.
  const opened = await give(reader, "open", "\\bin\\probe.exe", "window Journaled");
  assert.equal(opened.message.status, 0);
  const shows = (m) => isState(m) && m.state.windows.some((w) => w.text === "Journaled");
  const shown = (await reader.next(shows, opened.index)).message;
  const entries = await journalSince(first.journal);
  const start = entries.find((e) => e.call === "start" && e.args.cmdline === "window Journaled");
  assert.ok(start, "the start is journaled");
  assert.ok(shown.journal >= start.seq, `the state carries journal ${shown.journal}; the start is ${start.seq}`);
  assert.ok(shown.journal <= entries.at(-1).seq, "no number the journal has not reached");
});

test("when only the journal grows, a page is sent its number and not the state", async (t) => {
  await device.ctl("open", "\\bin\\probe.exe", "window Quiet");
  const hwnd = (await device.ctl("wait", "window", "Quiet")).trim();
  t.after(async () => {
    await device.ctl("close", hwnd);
    await device.ctl("wait", "gone", "Quiet");
  });
  await device.ctl("wait", "idle");
  const reader = await connect();
  const first = await reader.next(isState);
  // A message handed to the window is journaled and changes nothing on the screen.
  assert.equal((await device.ctl("send", hwnd, "0x400", "0", "0")).trim(), "0");
  const entries = await journalSince(first.message.journal);
  const deliver = entries.find((e) => e.call === "deliver" && e.args.hwnd === Number(hwnd));
  assert.ok(deliver, "the message handed over is journaled");
  const told = await reader.next((m) => m.type === "journal" && m.journal >= deliver.seq, first.index);
  assert.deepEqual(Object.keys(told.message).sort(), ["journal", "type"]);
  assert.equal(reader.messages.filter(isState).length, 1, "no state for a screen that did not change");
  reader.socket.destroy();
});

test("a page that stops reading gets the latest state, not every one, and the device goes on", async () => {
  await device.ctl("open", "\\bin\\probe.exe", "window Big");
  await device.ctl("wait", "window", "Big");
  const hwnd = String((await device.state()).windows.find((w) => w.text === "Big").hwnd);
  const reader = await connect();
  await reader.next(isState);
  reader.socket.pause();
  // Each state carries the long text: far more than the sockets between can hold.
  const long = "x".repeat(60000);
  const changes = 300;
  for (let i = 0; i < changes; ++i) await device.ctl("type", hwnd, "100", `${long}${i}`);
  const shown = (m) => m.state.windows.find((w) => w.text === "Big")?.controls[0].text;
  assert.equal(shown({ state: await device.state() }), `${long}${changes - 1}`);
  reader.socket.resume();
  const last = await reader.next((m) => isState(m) && shown(m) === `${long}${changes - 1}`);
  const states = reader.messages.filter(isState).length;
  assert.ok(states < changes / 2, `${states} states for ${changes} changes`);
  assert.equal(last.index, reader.messages.length - 1);
  reader.socket.destroy();
  await device.ctl("close", hwnd);
});

test("a page's commands answer as ctl's do; what is no command for a page is refused", async () => {
  const reader = await connect();
  for (const words of [["tap", "12345", "1"], ["menu", "103"], ["button", "nowindow", "1"], ["open", "\\nothing.exe"]]) {
    const { message } = await give(reader, ...words);
    const ctl = await device.run(...words);
    assert.deepEqual([message.status, `tavro-device ctl: ${message.error}\n`], [ctl.status, ctl.err], words.join(" "));
  }
  const refused = [
    [{ id: "a", command: ["send", "1", "2", "3", "4"] }, /does not give "send"; use tavro-device ctl/],
    [{ id: "b", command: ["wait", "idle"] }, /does not give "wait"/],
    [{ id: "c", command: [] }, /not a command/],
    [{ id: "d", command: ["tap", 1, 1] }, /not a command/],
    [{ id: "e" }, /not a command/],
  ];
  for (const [message, error] of refused) {
    reader.send(message);
    const reply = (await reader.next((m) => m.type === "reply" && m.id === message.id)).message;
    assert.equal(reply.status, 1, JSON.stringify(message));
    assert.match(reply.error, error);
  }
  reader.socket.destroy();
});

test("a message nested however deep, or with an id that is no string or number, is refused and the device goes on", async () => {
  const reader = await connect();
  const deep = (n) => "[".repeat(n) + "]".repeat(n);
  //  message                                                       its reply's id  error
  const cases = [
    [`{"command": ["programs"], "id": ${deep(100000)}}`, null, /id is missing or no string or number/],
    [`{"id": "deep", "command": ${deep(100000)}}`, "deep", /nests deeper than 4 levels/],
    [`{"id": 7, "command": [["tap"], "1", "1"]}`, 7, /not a command/],
    [`{"id": {"a": 1}, "command": ["programs"]}`, null, /id is missing or no string or number/],
    [`{"id": true, "command": ["programs"]}`, null, /id is missing or no string or number/],
    [`{"command": ["programs"]}`, null, /id is missing or no string or number/],
    ["not json", null, /no JSON/],
  ];
  for (const [text, id, error] of cases) {
    const from = reader.messages.length;
    reader.sendText(text);
    const reply = (await reader.next((m) => m.type === "reply", from)).message;
    assert.deepEqual([reply.id, reply.status], [id, 1], text.slice(0, 60));
    assert.match(reply.error, error, text.slice(0, 60));
  }
  assert.equal((await give(reader, "programs")).message.status, 0);
  reader.socket.destroy();
});

test("connections past the bound are closed as they come, and room frees as pages go", async () => {
  const open = [];
  for (let i = 0; i < 32; ++i) open.push(await connect());
  const closed = await new Promise((resolve) => {
    const socket = require("node:net").connect({ port: device.port, host: "127.0.0.1" });
    socket.on("data", () => resolve(false));
    socket.on("close", () => resolve(true));
  });
  assert.equal(closed, true);
  open.pop().socket.destroy();
  // The device learns of a page's end when it reads from it; a later one gets in.
  let admitted = null;
  for (let tries = 0; !admitted && tries < 100; ++tries) {
    const r = await request({ port: device.port, target: `/?token=${device.token}` }).catch(() => null);
    if (r && r.status === 200) admitted = r;
    else await new Promise((resolve) => setTimeout(resolve, 10));
  }
  assert.ok(admitted, "a connection is admitted once one has gone");
  admitted.socket.destroy();
  for (const reader of open) reader.socket.destroy();
});

test("out of descriptors, the screen stops accepting with one line and takes connections again", async (t) => {
  const own = await TestDevice.boot(["--no-autostart"]);
  t.after(() => own.stop());
  // A page and its WebSocket first: under the sanitizers, the first use of a kind
  // of object checks it through a pipe, which cannot be had later.
  const served = await request({ port: own.port, target: `/?token=${own.token}` });
  served.socket.destroy();
  const ws = await request({ port: own.port, target: `/?token=${own.token}`, origin: own.origin, upgrade: true });
  const page = new MessageReader(ws.socket, ws.rest);
  await page.next(isState);
  ws.socket.destroy();
  // Room for a few connections more than it has open now.
  const limit = require("node:fs").readdirSync(`/proc/${own.process.pid}/fd`).length + 5;
  await new Promise((resolve, reject) =>
    execFile("prlimit", ["--pid", String(own.process.pid), `--nofile=${limit}:${limit}`], (error) =>
      error ? reject(error) : resolve(),
    ),
  );
  const held = [];
  for (let i = 0; i < 60; ++i) {
    const socket = net.connect({ port: own.port, host: "127.0.0.1" });
    socket.on("error", () => {});
    held.push(socket);
  }
  await until(() => own.log.includes("out of file descriptors"), "the device runs out of descriptors");
  for (const socket of held) socket.destroy();
  let admitted = null;
  await until(async () => {
    admitted = await request({ port: own.port, target: `/?token=${own.token}` }).catch(() => null);
    if (admitted) admitted.socket.destroy();
    return admitted?.status === 200;
  }, "a page is served again");
  assert.equal(own.log.split("out of file descriptors").length - 1, 1, own.log);
  assert.doesNotMatch(own.log, /accept failed/);
});
