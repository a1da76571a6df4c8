// The screen fits the window by default: the whole screen, taskbar included, in
// view beside the journal and the page no larger than the window, whatever the
// device's screen size; taps land at that scale; a zoom chosen is kept.
"use strict";

const assert = require("node:assert/strict");
const { test } = require("node:test");
const { TestDevice } = require("./support/device");
const { openScreen, zoomTo, screenTests } = require("./support/screen");

const { browser } = screenTests();

const kWindows = [
  { screen: "240x320", viewport: { width: 1366, height: 640 } },
  { screen: "480x640", viewport: { width: 1280, height: 720 } },
  { screen: "240x320", viewport: { width: 640, height: 360 } },
];

for (const { screen, viewport } of kWindows)
  test(`a ${screen} screen fits a ${viewport.width}x${viewport.height} window, its taskbar in view and tapped`, async () => {
    const device = await TestDevice.boot(["--no-autostart", "--screen", screen]);
    try {
      const page = await openScreen(browser(), device, viewport);
      const taskbar = await page.locator(".taskbar").boundingBox();
      assert.ok(taskbar.y >= 0 && taskbar.y + taskbar.height <= viewport.height, `the taskbar at ${taskbar.y}+${taskbar.height}`);
      const size = await page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.scrollHeight]);
      assert.deepEqual(size, [viewport.width, viewport.height]);
      const [width] = screen.split("x").map(Number);
      const scale = await page.evaluate(() => Number(document.getElementById("frame").dataset.scale));
      assert.ok(Math.abs(taskbar.width - width * scale) < 1, `the taskbar is the screen's width at ${scale}`);
      await page.locator("[data-start]").click();
      await page.locator('[data-program="\\\\windows\\\\calc.exe"]').click();
      await device.ctl("wait", "window", "Calc");
      assert.deepEqual(page.failures, []);
    } finally {
      await device.stop();
    }
  });

test("the zoom chosen is kept for the next visit, and fit is the default", async () => {
  const device = await TestDevice.boot(["--no-autostart"]);
  try {
    const page = await openScreen(browser(), device);
    assert.equal(await page.locator('[data-zoom="fit"]').getAttribute("aria-pressed"), "true");
    assert.equal(await zoomTo(page, "2"), 2);
    await page.reload();
    await page.locator("[data-start]").waitFor();
    assert.equal(await page.locator('[data-zoom="2"]').getAttribute("aria-pressed"), "true");
    assert.equal(await page.evaluate(() => document.getElementById("frame").dataset.scale), "2");
  } finally {
    await device.stop();
  }
});
