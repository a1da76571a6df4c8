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

// A scroll of the screen's box to `top` (page pixels); resolves once it is there.
const scrollBox = (page, top) =>
  page.evaluate((to) => new Promise((resolve) => {
    const frame = document.getElementById("frame");
    if (frame.scrollTop === Math.min(to, frame.scrollHeight - frame.clientHeight)) return resolve();
    frame.addEventListener("scroll", () => requestAnimationFrame(resolve), { once: true });
    frame.scrollTop = to;
  }), top);

test("at 2x in a small window the screen scrolls in its box and the taskbar stays at the box's bottom, tapped", async () => {
  const viewport = { width: 800, height: 400 };
  const device = await TestDevice.boot(["--screen", "240x320"]);
  try {
    const page = await openScreen(browser(), device, viewport);
    await device.ctl("wait", "window", "\\windows\\tavro.tavro");
    assert.equal(await zoomTo(page, "2"), 2);
    const size = await page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.scrollHeight]);
    assert.deepEqual(size, [viewport.width, viewport.height], "the page itself does not scroll");
    const frame = page.locator("#frame");
    const box = await page.evaluate(() => {
      const f = document.getElementById("frame");
      const r = f.getBoundingClientRect();
      const top = r.top + f.clientTop;
      return { top, bottom: top + f.clientHeight, scrollable: f.scrollHeight - f.clientHeight };
    });
    assert.ok(box.scrollable > 100, `the screen scrolls in its box (${box.scrollable})`);
    for (const top of [0, box.scrollable / 2, box.scrollable]) {
      await scrollBox(page, top);
      const bar = await page.locator(".taskbar").boundingBox();
      assert.ok(Math.abs(bar.y + bar.height - box.bottom) < 1, `at ${top} the taskbar ends at ${bar.y + bar.height}, the box at ${box.bottom}`);
      assert.ok(bar.y + bar.height <= viewport.height);
    }
    // Scrolled to the top, the taskbar over the screen's middle still takes taps.
    await scrollBox(page, 0);
    await page.locator("[data-icon]").click();
    await page.locator("[data-menu-item]").first().waitFor();
    assert.ok((await device.state()).menu, "the icon's menu is open");
    const menu = await page.evaluate(() => document.querySelector("[data-menu]").getBoundingClientRect().toJSON());
    const bar = await page.locator(".taskbar").boundingBox();
    assert.ok(menu.bottom <= bar.y + 1 && menu.top >= box.top - 1, `the menu (${menu.top}-${menu.bottom}) is scrolled into the box over the taskbar (${bar.y})`);
    await page.keyboard.press("Escape");
    await page.locator("[data-menu-item]").first().waitFor({ state: "detached" });
    await page.locator("[data-start]").click();
    const calc = page.locator('[data-program="\\\\windows\\\\calc.exe"]');
    assert.ok((await calc.boundingBox()).y + 10 < box.bottom, "Start's list is over the taskbar");
    await calc.click();
    await device.ctl("wait", "window", "Calc");
    assert.equal(await frame.getAttribute("class"), "frame scrolls");
    assert.deepEqual(page.failures, []);
  } finally {
    await device.stop();
  }
});
