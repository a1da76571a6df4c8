// The page's link across a restart: the device keeps its token beside its socket,
// so a tab left open reconnects on its own when the same device starts again; a
// device started with --new-token refuses the old token, and the tab says so and
// what to do, and stops trying.
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const { test } = require("node:test");
const { TestDevice } = require("./support/device");
const { openScreen, screenTests } = require("./support/screen");

const { browser } = screenTests();

const status = (page) => page.locator("#status");

test("a tab left open reconnects when the same device starts again; after --new-token it says its token is refused", async () => {
  const device = await TestDevice.boot();
  try {
    const page = await openScreen(browser(), device);
    await page.locator("[data-icon]").waitFor();
    const token = device.token;
    assert.equal(fs.statSync(`${device.socket}.web-token`).mode & 0o777, 0o600);

    await device.restart();
    assert.equal(device.token, token, "the same token after a restart");
    await page.waitForFunction(() => document.getElementById("status").textContent === "Connected to the device.");
    // Drawn from the new boot's state: its tray tool's icon is back, and works.
    await page.locator("[data-icon]").click();
    await page.locator("[data-menu-item]").first().waitFor();

    const opened = [];
    page.on("websocket", (socket) => opened.push(socket.url()));
    await device.restart(["--new-token"]);
    assert.notEqual(device.token, token);
    await page.waitForFunction(() => /no longer takes this page's token/.test(document.getElementById("status").textContent));
    assert.match(await status(page).textContent(), /Open the address it printed/);
    // It stopped trying: what it tried ended in the refusal, and a page opened
    // with the new address works beside it.
    const tried = opened.length;
    const fresh = await openScreen(browser(), device);
    await fresh.locator("[data-icon]").waitFor();
    assert.equal(opened.length, tried);
    assert.match(await status(page).textContent(), /no longer takes/);
    assert.equal(device.log.includes(token), false, "the token is in nothing the device logs");
  } finally {
    await device.stop();
  }
});
