// What an open page costs the device: the same taps on the tray tool's icon,
// given by ctl (tap, wait menu, menu dismiss, wait idle), first with no page and
// then with one listening page (a WebSocket spoken by hand that reads all it is
// sent), on a device that also shows WINDOWS probe windows so that its state is
// not tiny. Printed, not a test.
// Usage: node bench/web_push_cost.js [BIN_DIR] [TAPS] [WINDOWS]
//
// For each: the device's CPU per tap (user and system, from /proc), and with the
// page the messages and bytes it is pushed per tap.
"use strict";

const fs = require("node:fs");
const path = require("node:path");

const top = path.resolve(__dirname, "..");
process.env.TAVRO_BIN_DIR = path.resolve(process.argv[2] || path.join(top, "build/bin"));
const taps = Number(process.argv[3] || 100);
const windows = Number(process.argv[4] || 100);
const { TestDevice, binDir } = require("../tests/web/support/device");
const { request, MessageReader } = require("../tests/web/support/raw_websocket");
const { installProbe } = require("../tests/web/support/screen");

// The device's CPU time so far, in milliseconds.
function cpuMs(pid) {
  const fields = fs.readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ");
  return ((Number(fields[11]) + Number(fields[12])) * 1000) / 100;  // utime, stime in clock ticks
}

async function tapRound(device, icon) {
  for (let i = 0; i < taps; ++i) {
    await device.ctl("tap", String(icon.hwnd), String(icon.uid));
    await device.ctl("wait", "menu");
    await device.ctl("menu", "dismiss");
    await device.ctl("wait", "idle");
  }
}

async function main() {
  const device = await TestDevice.boot();
  let reader = null;
  try {
    installProbe(device, binDir);
    for (let i = 0; i < windows; ++i) await device.ctl("open", "\\bin\\probe.exe", `window Probe${i}`);
    if (windows > 0) await device.ctl("wait", "window", `Probe${windows - 1}`);
    await device.ctl("wait", "idle");
    const icon = (await device.state()).icons[0];
    const pid = device.process.pid;

    let before = cpuMs(pid);
    await tapRound(device, icon);
    const alone = (cpuMs(pid) - before) / taps;

    const r = await request({ port: device.port, target: `/?token=${device.token}`, origin: device.origin, upgrade: true });
    reader = new MessageReader(r.socket, r.rest);
    let bytes = 0;
    r.socket.on("data", (chunk) => (bytes += chunk.length));
    await reader.next((m) => m.type === "state");
    await device.ctl("wait", "idle");
    const fromMessages = reader.messages.length, fromBytes = bytes;
    before = cpuMs(pid);
    await tapRound(device, icon);
    const watched = (cpuMs(pid) - before) / taps;
    const pushed = reader.messages.slice(fromMessages);
    const states = pushed.filter((m) => m.type === "state").length;

    console.log(`device CPU per tap, ${taps} taps, the tray tool and ${windows} probe windows`);
    console.log(`  no page:          ${alone.toFixed(2)} ms`);
    console.log(`  one page open:    ${watched.toFixed(2)} ms (${(watched / alone).toFixed(2)}x)`);
    console.log(`  pushed per tap:   ${(pushed.length / taps).toFixed(1)} messages, ${(states / taps).toFixed(1)} of them states, ` +
                `${((bytes - fromBytes) / taps / 1024).toFixed(1)} KiB`);
  } finally {
    reader?.socket.destroy();
    await device.stop();
  }
}

main().catch((error) => {
  console.error(`web_push_cost: ${error.message}`);
  process.exit(1);
});
