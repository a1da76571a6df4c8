// Every window closes from the page, and only the one in front: the help viewer by
// its caption's ×, a window without a caption by the × beside Start (drawn
// disabled while another is in front of it), and the real keyboard's Esc and
// Enter as the device's keys.
"use strict";

const assert = require("node:assert/strict");
const { test } = require("node:test");
const { until, screenTests } = require("./support/screen");

const { withScreen } = screenTests();

const windowCaptioned = (page, text) =>
  page.locator("[data-window]", { has: page.locator(".caption .title", { hasText: new RegExp(`^${text}$`) }) });
const menuItem = (page, text) => page.locator("[data-menu-item]", { hasText: new RegExp(`^${text}$`) });
const windowNamed = async (device, text) => (await device.state()).windows.find((w) => w.text === text);

test("the help viewer over the setup closes by its ×; the × beside Start waits for the setup to be in front", () =>
  withScreen([], async (device, page) => {
    await device.ctl("wait", "window", "\\windows\\tavro.tavro");
    await page.locator("[data-start]").click();
    await page.locator('[data-program="\\\\windows\\\\tavro-setup.exe"]').click();
    await device.ctl("wait", "window", "TAVRO-Setup");
    const setup = await windowNamed(device, "TAVRO-Setup");
    const title = page.locator(`[data-window="${setup.hwnd}"] [data-control="1002"]`);
    await title.fill("Edited");
    await until(async () => (await device.ctl("show")).includes('"Edited"'), "the edit reached the device");

    await device.ctl("open", "\\windows\\peghelp.exe", "\\windows\\tavro.htm");
    const viewer = page.locator("[data-window]").filter({ has: page.locator(".viewer") });
    await viewer.waitFor();
    const help = (await device.state()).windows.find((w) => w.kind === "viewer");
    const barClose = page.locator(`.taskbar [data-close="${setup.hwnd}"]`);
    await until(async () => await barClose.isDisabled(), "the × beside Start is disabled under the viewer");
    await barClose.dispatchEvent("click");
    assert.equal(await viewer.locator(".caption .title").textContent(), help.text);
    await viewer.locator(`.caption [data-close="${help.hwnd}"]`).click();
    await viewer.waitFor({ state: "detached" });
    await device.ctl("wait", "gone", help.text);
    // The setup is still up with its edit; in front now, the × beside Start closes it.
    assert.equal((await windowNamed(device, "TAVRO-Setup")).hwnd, setup.hwnd);
    assert.equal(await title.inputValue(), "Edited");
    await until(async () => !(await barClose.isDisabled()), "the × beside Start is enabled");
    await barClose.click();
    await device.ctl("wait", "gone", "TAVRO-Setup");
  }));

test("Enter takes a box's default button and Esc closes the viewer, from the real keyboard", () =>
  withScreen([], async (device, page) => {
    await page.locator("[data-icon]").click();
    await menuItem(page, "About").click();
    const box = windowCaptioned(page, "About Calc");
    await box.waitFor();
    await page.keyboard.press("Enter");
    await device.ctl("wait", "gone", "About Calc");
    await box.waitFor({ state: "detached" });

    await device.ctl("open", "\\windows\\peghelp.exe", "\\windows\\tavro.htm");
    const viewer = page.locator("[data-window]").filter({ has: page.locator(".viewer") });
    await viewer.waitFor();
    await page.keyboard.press("Escape");
    await viewer.waitFor({ state: "detached" });
    assert.equal((await device.state()).windows.some((w) => w.kind === "viewer"), false);
  }));
