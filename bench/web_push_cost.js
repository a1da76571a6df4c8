// What an open page costs the device: taps on the tray tool's icon given by ctl
// (tap, wait menu, menu dismiss, wait idle), each timed on the device's own clock
// from its "tap" entry to the tool's TrackPopupMenuEx, taken in turns with no page
// and with one listening page (a WebSocket spoken by hand that reads all it is
// sent, opened before a block of taps and closed after it), on a device that also shows
// WINDOWS probe windows so that its state is not tiny. The tap with no page is
// the floor of the tap with one.
// Usage: node bench/web_push_cost.js [BIN_DIR] [TAPS] [WINDOWS] [--table=PATH]
//
// Rows (to stdout, and with --table as Markdown rows appended to PATH, which
// bench/run gathers): the device's tap → menu with a page against none, and the
// device's CPU per tap (user and system, from /proc) the same way; with the page,
// the messages and bytes it is pushed per tap.
"use strict";

const fs = require("node:fs");
const path = require("node:path");

const args = process.argv.slice(2).filter((a) => !a.startsWith("--table="));
const tablePath = (process.argv.find((a) => a.startsWith("--table=")) || "").slice("--table=".length);
const top = path.resolve(__dirname, "..");
process.env.TAVRO_BIN_DIR = path.resolve(args[0] || path.join(top, "build/bin"));
const taps = Number(args[1] || 100);
const windows = Number(args[2] || 100);
const { TestDevice, binDir } = require("../tests/web/support/device");
const { request, MessageReader } = require("../tests/web/support/raw_websocket");
const { installProbe } = require("../tests/web/support/screen");

const kTargetRatio = 1.2;
const kBlock = 10;  // taps a block

// The device's CPU time so far, in milliseconds.
function cpuMs(pid) {
  const fields = fs.readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ");
  return ((Number(fields[11]) + Number(fields[12])) * 1000) / 100;  // utime, stime in clock ticks
}

async function lastSeq(device) {
  return JSON.parse((await device.ctl("journal")).trim().split("\n").pop()).seq;
}

// One tap; resolves to the device's time from its tap to the tool's menu, in ms.
async function tap(device, icon, toolPid) {
  const since = await lastSeq(device);
  await device.ctl("tap", String(icon.hwnd), String(icon.uid));
  await device.ctl("wait", "menu");
  const entries = (await device.ctl("journal", "--since", String(since))).trim().split("\n").map(JSON.parse);
  await device.ctl("menu", "dismiss");
  await device.ctl("wait", "idle");
  const tapped = entries.find((e) => e.call === "tap");
  const opened = entries.find((e) => e.call === "TrackPopupMenuEx" && e.pid === toolPid);
  if (!tapped || !opened) throw new Error("no tap and menu in the journal");
  return (opened.time - tapped.time) / 1000;
}

async function openPage(device) {
  const r = await request({ port: device.port, target: `/?token=${device.token}`, origin: device.origin, upgrade: true });
  if (r.status !== 101) throw new Error(`the WebSocket was refused (${r.status})`);
  const page = { reader: new MessageReader(r.socket, r.rest), bytes: 0 };
  r.socket.on("data", (chunk) => (page.bytes += chunk.length));
  await page.reader.next((m) => m.type === "state");
  await device.ctl("wait", "idle");
  return page;
}

function summary(samples) {
  const sorted = [...samples].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return { n: sorted.length, median: at(0.5), p10: at(0.1), p90: at(0.9), p99: at(0.99) };
}

// A row as bench_report.h prints it.
function row(figure, s, unit, ratio = "", target = "", verdict = "") {
  const amount = (v) => `${v >= 100 ? v.toFixed(0) : v >= 10 ? v.toFixed(1) : v.toFixed(2)} ${unit}`;
  const cells = [figure, "as the scheduler places them", String(s.n), amount(s.median), amount(s.p10), amount(s.p90),
    amount(s.p99), ratio, target, verdict];
  console.log(cells.join(" | "));
  if (tablePath) fs.appendFileSync(tablePath, `| ${cells.join(" | ")} |\n`);
}

function judged(figure, watched, alone, unit, floorName) {
  const s = summary(watched), f = summary(alone);
  const ratio = s.median / f.median;
  row(figure, s, unit, `${ratio.toFixed(2)}× ${floorName}`, `≤ ${kTargetRatio.toFixed(2)}×`,
      ratio <= kTargetRatio ? "met" : "**NOT MET**");
  return f;
}

async function main() {
  const device = await TestDevice.boot();
  try {
    installProbe(device, binDir);
    for (let i = 0; i < windows; ++i) await device.ctl("open", "\\bin\\probe.exe", `window Probe${i}`);
    if (windows > 0) await device.ctl("wait", "window", `Probe${windows - 1}`);
    await device.ctl("wait", "idle");
    const state = await device.state();
    const icon = state.icons[0];
    const toolPid = state.windows.find((w) => w.hwnd === icon.hwnd).pid;
    const pid = device.process.pid;

    const times = { alone: [], watched: [] }, cpu = { alone: [], watched: [] };
    let messages = 0, states = 0, bytes = 0;
    // In turns, a block of taps each way, each first every other time; a page is
    // opened for its block (its first state made and read before the first tap)
    // and closed after it.
    for (let block = 0; block * kBlock < taps; ++block) {
      for (const watched of block % 2 ? [true, false] : [false, true]) {
        const page = watched ? await openPage(device) : null;
        const from = page ? page.reader.messages.length : 0, fromBytes = page ? page.bytes : 0;
        for (let i = block * kBlock; i < Math.min(taps, (block + 1) * kBlock); ++i) {
          const before = cpuMs(pid);
          const ms = await tap(device, icon, toolPid);
          (watched ? cpu.watched : cpu.alone).push(cpuMs(pid) - before);
          (watched ? times.watched : times.alone).push(ms);
        }
        if (page) {
          const pushed = page.reader.messages.slice(from);
          messages += pushed.length;
          states += pushed.filter((m) => m.type === "state").length;
          bytes += page.bytes - fromBytes;
          page.reader.socket.destroy();
        }
      }
    }
    console.log(`web_push_cost: ${taps} taps each way, the tray tool and ${windows} probe windows`);
    const shown = windows ? `, ${windows} probe windows` : "";
    const f = judged(`device's tap → menu, one page open (tavro${shown})`, times.watched, times.alone, "ms", "no page");
    row(`  floor: device's tap → menu, no page (tavro${shown})`, f, "ms");
    // CPU is counted in clock ticks (10 ms): its sum over the taps, not a median.
    const sum = (s) => s.reduce((a, b) => a + b, 0) / s.length;
    console.log(`  device CPU per tap (whole round): no page ${sum(cpu.alone).toFixed(2)} ms, one page ${sum(cpu.watched).toFixed(2)} ms`);
    console.log(`  pushed per tap: ${(messages / taps).toFixed(1)} messages, ${(states / taps).toFixed(1)} of them states, ` +
                `${(bytes / taps / 1024).toFixed(1)} KiB`);
  } finally {
    await device.stop();
  }
}

main().catch((error) => {
  console.error(`web_push_cost: ${error.message}`);
  process.exit(1);
});
