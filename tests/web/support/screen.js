// What the browser tests share: a browser for the file, the device's screen opened
// in a new page, and a wait on a condition that only the device can tell.
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { before, after } = require("node:test");
const { launch } = require("./browser");
const { TestDevice, binDir } = require("./device");

// Opens the device's address in a new page of `browser` (a window of `viewport`'s
// size). What the page's scripts throw is kept in `page.failures`, for the test
// to check it has none, and the commands the page gives the device, in order, in
// `page.commands` (each its words).
async function openScreen(browser, device, viewport = { width: 1280, height: 720 }) {
  const page = await browser.newPage({ viewport });
  page.failures = [];
  page.on("pageerror", (error) => page.failures.push(error.message));
  // What the page's policy refused (a style set as an attribute, say) is a failure too.
  page.on("console", (message) => {
    if (message.type() === "error" && message.text().includes("Content Security Policy")) page.failures.push(message.text());
  });
  page.commands = [];
  page.on("websocket", (socket) =>
    socket.on("framesent", ({ payload }) => {
      const message = JSON.parse(payload);
      if (message.command) page.commands.push(message.command);
    }));
  await page.goto(device.address);
  await page.locator("[data-start]").waitFor();
  return page;
}

// With the tray tool for the default file up, opens the screen and starts the
// setup from Start, as a person would; resolves to the page once the form waits.
async function openSetup(browser, device) {
  await device.ctl("wait", "window", "\\windows\\tavro.tavro");
  const page = await openScreen(browser, device);
  await page.locator("[data-start]").click();
  await page.locator('[data-program="\\\\windows\\\\tavro-setup.exe"]').click();
  await device.ctl("wait", "window", "TAVRO-Setup");
  await device.ctl("wait", "idle");
  return page;
}

// Resolves once `condition` (async) holds, trying again until `seconds` pass.
async function until(condition, what, seconds = 10) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    if (await condition()) return;
    if (Date.now() > deadline) throw new Error(`timed out after ${seconds} s waiting until ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
}

// Puts the test program `probe` on the device as \bin\NAME (probe.exe unless named).
function installProbe(device, binDir, name = "probe.exe") {
  fs.mkdirSync(path.join(device.root, "bin"), { recursive: true });
  fs.symlinkSync(path.join(binDir, "probe"), path.join(device.root, "bin", name));
}

// Chooses the page's zoom ("1", "2" or "fit") on its zoom control; resolves to the
// scale the screen is then shown at.
async function zoomTo(page, zoom) {
  await page.locator(`[data-zoom="${zoom}"]`).click();
  return page.evaluate(() => Number(document.getElementById("frame").dataset.scale));
}

// What a file of screen tests shares: one browser, launched before its first test
// and closed after its last (`browser()` gives it), and `withScreen(extra, body)`,
// a device booted with `extra` arguments and its screen open, handed to `body`;
// the test fails on anything the page's scripts threw. With `probe`, the test
// program is put on each device first.
function screenTests({ probe = false } = {}) {
  let browser;
  before(async () => {
    browser = await launch();
  });
  after(async () => {
    await browser.close();
  });
  async function withScreen(extra, body) {
    const device = await TestDevice.boot(extra);
    try {
      if (probe) installProbe(device, binDir);
      const page = await openScreen(browser, device);
      await body(device, page);
      assert.deepEqual(page.failures, []);
    } finally {
      await device.stop();
    }
  }
  return { browser: () => browser, withScreen };
}

module.exports = { launch, openScreen, openSetup, until, installProbe, zoomTo, screenTests };
