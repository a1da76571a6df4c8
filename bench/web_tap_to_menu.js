// The web screen's tap against the same tap without the page, in one run on one
// device, through the browser tests' own harness (tests/web/support): a click on
// the taskbar icon in the browser to the menu drawn in the page, beside the tap
// sent as a page command on a WebSocket spoken by hand to the pushed state that
// shows the menu. Printed, not a test.
// Usage: node bench/web_tap_to_menu.js [BIN_DIR] [REPETITIONS] [TABLE]
//
// Three figures, medians and 90th percentiles of REPETITIONS (default 30) each,
// the page's two with the journal panel shown and then hidden; with TABLE the
// rows are appended to that Markdown table (bench/run's):
//   click to menu drawn    what a person sees: the page's click on the icon to the
//                          menu's items in the page (the tap goes out in the click)
//   sent to menu drawn     the tap command written on the page's WebSocket to the
//                          menu's items in the page: the device, the tray tool, the
//                          state pushed, then read and drawn by the page
//   raw WebSocket          the same tap command written on a second WebSocket,
//                          spoken by hand (raw_websocket.js), to the state with the
//                          menu read off it: the device, the tray tool and the
//                          state pushed, without a page. This is the floor the page
//                          is set against, as the control socket's `tap` to `wait
//                          menu` answered once was: the closest to it that a page's
//                          own connection can give, since a page may not `wait`.
// The menu is dismissed the same way (a page command), and between taps the run
// waits until the device is idle (`ctl wait idle`, untimed), so that every tap
// finds the tray tool waiting for input.
"use strict";

const fs = require("node:fs");
const path = require("node:path");

const top = path.resolve(__dirname, "..");
process.env.TAVRO_BIN_DIR = path.resolve(process.argv[2] || path.join(top, "build/bin"));
const repetitions = Number(process.argv[3] || 30);
// bench/run gives the table its rows go to.
const tablePath = process.argv[4];
const { TestDevice } = require("../tests/web/support/device");
const { request, MessageReader } = require("../tests/web/support/raw_websocket");
const { launch, openScreen } = require("../tests/web/support/screen");

// A WebSocket to the device's screen as a page of its own origin opens it.
async function connect(device) {
  const r = await request({ port: device.port, target: `/?token=${device.token}`, origin: device.origin, upgrade: true });
  if (r.status !== 101) throw new Error(`the WebSocket was refused (${r.status})`);
  // As a browser's: a command goes out at once, not held back to join a later one.
  r.socket.setNoDelay(true);
  // The device's sockets send without delay (TCP_NODELAY), so a client that only
  // listens gets each message as it is written.
  const reader = new MessageReader(r.socket, r.rest);
  return reader;
}

const isState = (m) => m.type === "state";

// Page commands on the raw WebSocket: `send` writes one and resolves once the
// first message after it that `until` accepts has come; `replied` then checks
// that the command succeeded.
class RawScreen {
  constructor(reader) {
    this.reader = reader;
    this.nextId = 1;
  }

  async send(words, until) {
    const sent = { id: `bench-${this.nextId++}`, words, from: this.reader.messages.length };
    this.reader.send({ id: sent.id, command: words });
    await this.reader.next(until, sent.from);
    return sent;
  }

  async replied(sent) {
    const reply = (await this.reader.next((m) => m.type === "reply" && m.id === sent.id, sent.from)).message;
    if (reply.status !== 0) throw new Error(`${sent.words.join(" ")}: ${reply.error}`);
  }
}

// A row of bench/results.md: n, median, p10, p90 and p99, in ms.
function tableRow(figure, samples, ratio = "") {
  const sorted = [...samples].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  const ms = (v) => `${v.toFixed(2)} ms`;
  const cells = [figure, "as the scheduler places them", samples.length, ms(at(0.5)), ms(at(0.1)), ms(at(0.9)), ms(at(0.99)), ratio, "", ""];
  return `| ${cells.join(" | ")} |\n`;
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

async function closeMenu(device, raw, page) {
  await raw.replied(await raw.send(["menu", "dismiss"], (m) => isState(m) && m.state.menu === null));
  await page.locator("[data-menu-item]").first().waitFor({ state: "detached" });
  await device.ctl("wait", "idle");
}

async function main() {
  const device = await TestDevice.boot();
  const browser = await launch();
  let reader = null;
  try {
    const page = await openScreen(browser, device);
    await page.locator("[data-icon]").waitFor();
    await device.ctl("wait", "idle");
    await page.evaluate(instrument);
    reader = await connect(device);
    const raw = new RawScreen(reader);
    const icon = (await reader.next((m) => isState(m) && m.state.icons.length > 0)).message.state.icons[0];
    const pushed = [];
    // The floor is taken before the click in every other repetition, after it in
    // the others, so that neither always follows the same step.
    const rawTap = async () => {
      const start = process.hrtime.bigint();
      const tap = await raw.send(["tap", String(icon.hwnd), String(icon.uid)], (m) => isState(m) && m.state.menu !== null);
      pushed.push(Number(process.hrtime.bigint() - start) / 1e6);
      await raw.replied(tap);
      await closeMenu(device, raw, page);
    };
    const clicks = async () => {
      const clicked = [], sent = [];
      for (let i = 0; i < repetitions; ++i) {
        if (i % 2 === 1) await rawTap();
        await page.evaluate(() => {
          window.benchClick = window.benchSent = window.benchDrawn = 0;
        });
        // A click beside the screen first, so that this tap does not make the
        // last one a double tap.
        await page.mouse.click(2, 2);
        await page.locator("[data-icon]").click();
        await page.waitForFunction(() => window.benchDrawn > 0);
        const marks = await page.evaluate(() => [window.benchClick, window.benchSent, window.benchDrawn]);
        clicked.push(marks[2] - marks[0]);
        sent.push(marks[2] - marks[1]);
        await closeMenu(device, raw, page);
        if (i % 2 === 0) await rawTap();
      }
      return { clicked, sent };
    };
    // With the journal panel beside the screen, as the page opens, then hidden.
    const shown = await clicks();
    await page.locator("#journal-hide").click();
    await page.locator("#journal-show").waitFor();
    const hidden = await clicks();
    const median = (s) => [...s].sort((a, b) => a - b)[Math.floor(s.length / 2)];
    console.log(`tap to menu, ${repetitions} repetitions each, one device, the tray tool for Calc`);
    const rows = [];
    for (const [panel, m] of [["journal shown", shown], ["journal hidden", hidden]]) {
      const ratio = median(m.sent) / median(pushed);
      console.log(`  browser (${panel}), click to menu drawn:    ${summary(m.clicked)}`);
      console.log(`  browser (${panel}), tap sent to menu drawn: ${summary(m.sent)}, ${ratio.toFixed(2)}x the raw WebSocket`);
      rows.push(tableRow(`web (${panel}): click on the icon → menu drawn in the page`, m.clicked));
      rows.push(tableRow(`web (${panel}): tap sent on the page's WebSocket → menu drawn`, m.sent, `${ratio.toFixed(2)}× the raw WebSocket`));
    }
    console.log(`  raw WebSocket, tap to menu pushed:   ${summary(pushed)}`);
    rows.push(tableRow("  floor: tap on a raw WebSocket → state with the menu pushed (the wait set before the tap)", pushed));
    if (tablePath) fs.appendFileSync(tablePath, rows.join(""));
  } finally {
    reader?.socket.destroy();
    await browser.close();
    await device.stop();
  }
}

main().catch((error) => {
  console.error(`web_tap_to_menu: ${error.message}`);
  process.exit(1);
});
