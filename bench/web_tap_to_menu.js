// The web screen's tap against ctl's, in one run on one device: a click on the
// taskbar icon in the browser to the menu drawn in the page, beside the same tap
// given on the control socket to the device saying its menu is open. Printed, not
// a test. Usage: node bench/web_tap_to_menu.js [BIN_DIR] [REPETITIONS]
//
// Three figures, medians and 90th percentiles of REPETITIONS (default 30):
//   click to menu drawn    what a person sees: the page's click on the icon to the
//                          menu's items in the page; the page first waits in case
//                          a second tap makes a double tap
//   sent to menu drawn     the tap command written on the WebSocket to the menu's
//                          items in the page: the device, the tray tool, the state
//                          pushed and drawn
//   control socket         `tap` written on the control socket to `wait menu`
//                          answered, as a client of ctl's socket sees it
"use strict";

const fs = require("node:fs");
const net = require("node:net");
const path = require("node:path");

const top = path.resolve(__dirname, "..");
process.env.TAVRO_BIN_DIR = path.resolve(process.argv[2] || path.join(top, "build/bin"));
const repetitions = Number(process.argv[3] || 30);
module.paths.push(path.join(top, "tests/web/node_modules"));
const { TestDevice } = require("../tests/web/support/device");
const { launch, openScreen } = require("../tests/web/support/screen");

// The control socket's framing, as wire/frame.h has it: a header of the body's
// size (32 bits) and kind (16 bits, then 16 reserved), then the body. A command
// is a ControlRequest (the protocol's version, then the words as JSON); it is
// answered by ControlOutput frames and one ControlDone.
const kControlRequest = 100, kControlDone = 102;
const protocolVersion = Number(/kVersion = (\d+);/.exec(fs.readFileSync(path.join(top, "wire/protocol.h"), "utf8"))[1]);

class ControlSocket {
  constructor(socketPath) {
    this.socket = net.connect(socketPath);
    this.buffer = Buffer.alloc(0);
    this.done = [];
    this.socket.on("data", (chunk) => {
      this.buffer = Buffer.concat([this.buffer, chunk]);
      while (this.buffer.length >= 8 && this.buffer.length >= 8 + this.buffer.readUInt32LE(0)) {
        const size = this.buffer.readUInt32LE(0), kind = this.buffer.readUInt16LE(4);
        const body = this.buffer.subarray(8, 8 + size);
        this.buffer = this.buffer.subarray(8 + size);
        if (kind === kControlDone) this.done.shift()({ status: body.readInt32LE(0), error: body.subarray(4).toString() });
      }
    });
  }

  command(...words) {
    const tail = Buffer.from(JSON.stringify(words));
    const frame = Buffer.alloc(12 + tail.length);
    frame.writeUInt32LE(4 + tail.length, 0);
    frame.writeUInt16LE(kControlRequest, 4);
    frame.writeUInt32LE(protocolVersion, 8);
    tail.copy(frame, 12);
    return new Promise((resolve) => {
      this.done.push(resolve);
      this.socket.write(frame);
    });
  }
}

function summary(samples) {
  const sorted = [...samples].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return `median ${at(0.5).toFixed(2)} ms, 90% ${at(0.9).toFixed(2)} ms`;
}

// Marks in the page: the click, the tap command going out, the menu's items in.
function instrument() {
  const original = Link.command;
  Link.command = (...words) => {
    if (words[0] === "tap") window.benchSent = performance.now();
    return original(...words);
  };
  document.addEventListener("click", (e) => {
    if (e.target.closest("[data-icon]")) window.benchClick = performance.now();
  }, true);
  new MutationObserver(() => {
    if (window.benchSent && !window.benchDrawn && document.querySelector("[data-menu-item]"))
      window.benchDrawn = performance.now();
  }).observe(document.getElementById("screen"), { childList: true, subtree: true });
}

async function closeMenu(device, page) {
  await device.ctl("menu", "dismiss");
  await device.ctl("wait", "idle");
  await page.locator("[data-menu-item]").first().waitFor({ state: "detached" });
}

async function main() {
  const device = await TestDevice.boot();
  const browser = await launch();
  try {
    const page = await openScreen(browser, device);
    await page.locator("[data-icon]").waitFor();
    await device.ctl("wait", "idle");
    await page.evaluate(instrument);
    const icon = (await device.state()).icons[0];
    const control = new ControlSocket(device.socket);
    const clicked = [], sent = [], socket = [];
    for (let i = 0; i < repetitions; ++i) {
      await page.evaluate(() => {
        window.benchClick = window.benchSent = window.benchDrawn = 0;
      });
      await page.locator("[data-icon]").click();
      await page.waitForFunction(() => window.benchDrawn > 0);
      const marks = await page.evaluate(() => [window.benchClick, window.benchSent, window.benchDrawn]);
      clicked.push(marks[2] - marks[0]);
      sent.push(marks[2] - marks[1]);
      await closeMenu(device, page);

      const start = process.hrtime.bigint();
      const tap = await control.command("tap", String(icon.hwnd), String(icon.uid));
      const open = await control.command("wait", "menu");
      socket.push(Number(process.hrtime.bigint() - start) / 1e6);
      if (tap.status !== 0 || open.status !== 0) throw new Error(`ctl: ${tap.error}${open.error}`);
      await closeMenu(device, page);
    }
    control.socket.destroy();
    console.log(`tap to menu, ${repetitions} repetitions, one device, the tray tool for Calc`);
    console.log(`  browser, click to menu drawn:        ${summary(clicked)} (the page waits 300 ms for a double tap)`);
    console.log(`  browser, tap sent to menu drawn:     ${summary(sent)}`);
    console.log(`  control socket, tap to menu open:    ${summary(socket)}`);
    const median = (s) => [...s].sort((a, b) => a - b)[Math.floor(s.length / 2)];
    console.log(`  the web screen's path over the control socket's: ${(median(sent) / median(socket)).toFixed(2)}x`);
  } finally {
    await browser.close();
    await device.stop();
  }
}

main().catch((error) => {
  console.error(`web_tap_to_menu: ${error.message}`);
  process.exit(1);
});
