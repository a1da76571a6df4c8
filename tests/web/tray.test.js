// Tray icons show their tip: two icons of one program with the same picture are
// told apart by the title the page gives each, from the tip the device keeps.
"use strict";

const assert = require("node:assert/strict");
const { test } = require("node:test");
const { TestDevice, binDir } = require("./support/device");
const { openScreen, until, installProbe, screenTests } = require("./support/screen");

const { browser } = screenTests();

const kProbeAddTippedIcon = "0x410";  // WM_USER + 0x10 (tests/apps/probe_messages.h)

test("two icons with the same picture are told apart by their tips", async () => {
  const device = await TestDevice.boot(["--no-autostart"]);
  try {
    installProbe(device, binDir);
    const page = await openScreen(browser(), device);
    await device.ctl("open", "\\bin\\probe.exe", "window Tips");
    await device.ctl("wait", "window", "Tips");
    const hwnd = (await device.state()).windows.find((w) => w.text === "Tips").hwnd;
    for (const uid of ["7", "8"]) assert.equal((await device.ctl("send", String(hwnd), kProbeAddTippedIcon, uid, "0")).trim(), "1");

    const icons = (await device.state()).icons.filter((i) => i.hwnd === hwnd);
    assert.deepEqual(icons.map((i) => i.tip), ["Probe icon 7", "Probe icon 8"]);
    assert.ok(icons[0].picture, "the icons have a picture");
    assert.equal(icons[0].picture, icons[1].picture);
    for (const i of icons) {
      const button = page.locator(`[data-icon="${hwnd}:${i.uid}"]`);
      await until(async () => (await button.getAttribute("title").catch(() => null)) === i.tip, `icon ${i.uid} titled`);
      assert.equal(await button.locator("img").getAttribute("alt"), i.tip);
    }
    assert.deepEqual(page.failures, []);
  } finally {
    await device.stop();
  }
});
