// The setup used from the web screen as a person would: started from Start, the
// title typed and the icon picked in its form, Apply+Test with its warning
// answered, and the new tray tool's icon and menu on the page; the applet picked
// with the file picker drawn in the page.
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { test } = require("node:test");
const { TestDevice } = require("./support/device");
const { until, screenTests, openSetup } = require("./support/screen");

const { browser } = screenTests();

const windowCaptioned = (page, text) =>
  page.locator("[data-window]", { has: page.locator(".caption .title", { hasText: new RegExp(`^${text}$`) }) });
const menuItem = (page, text) => page.locator("[data-menu-item]", { hasText: new RegExp(`^${text}$`) });
const control = (form, id) => form.locator(`[data-control="${id}"]`);

// A device with the tray tool for the default file up, its screen open, and the
// setup started from Start.
async function withSetup(body) {
  const device = await TestDevice.boot([]);
  try {
    const page = await openSetup(browser(), device);
    const form = page.locator("[data-window]").filter({ has: page.locator('[data-control="1017"]') });
    await form.waitFor();
    await body(device, page, form);
    assert.deepEqual(page.failures, []);
  } finally {
    await device.stop();
  }
}

test("Apply+Test from the page: the warning, then one tray tool with the new title and icon", () =>
  withSetup(async (device, page, form) => {
    const before = (await device.state()).icons[0];
    const title = control(form, 1002);
    await title.fill("Pad");
    await until(async () => (await device.ctl("show")).includes('"Pad"'), "the title reached the device");
    await control(form, 1013).locator('[data-row="12"]').click();  // Triangle
    await until(async () => {
      const setup = (await device.state()).windows.find((w) => w.text === "TAVRO-Setup");
      return setup.controls.find((c) => c.id === 1013).selected === 12;
    }, "the Triangle row is selected");
    await control(form, 1017).click();
    const warning = windowCaptioned(page, "TAVRO-Setup \\[Test\\]");
    await warning.waitFor();
    await warning.locator('[data-control="1"]').click();
    await until(async () => {
      const icons = (await device.state()).icons;
      return icons.length === 1 && icons[0].hwnd !== before.hwnd;
    }, "the new tray tool's icon is up");
    const icons = (await device.state()).icons;
    assert.notEqual(icons[0].picture, before.picture);
    await page.locator(`[data-icon="${icons[0].hwnd}:${icons[0].uid}"]`).click();
    await menuItem(page, "Show Pad").waitFor();
    assert.equal(await page.locator("[data-icon]").count(), 1);
  }));

test("under the warning the form is drawn disabled and ignores taps, until the warning is answered", () =>
  withSetup(async (device, page, form) => {
    await control(form, 1017).click();  // Apply+Test, with a tray tool running
    const warning = windowCaptioned(page, "TAVRO-Setup \\[Test\\]");
    await warning.waitFor();
    await until(async () => (await form.getAttribute("class")).includes("disabled"), "the form is drawn disabled");
    const close = page.locator(".taskbar [data-close]");
    for (const button of [control(form, 1017), control(form, 1020), close]) assert.equal(await button.isDisabled(), true);
    if (process.env.TAVRO_SCREENSHOT) await page.screenshot({ path: process.env.TAVRO_SCREENSHOT });
    // Taps on the form give the device nothing: Apply+Test again, Cancel, an icon's
    // row (clicks sent to each element itself, past what covers it), the taskbar's
    // close; the command after the first Apply+Test is the warning's OK.
    for (const target of [control(form, 1017), control(form, 1020), control(form, 1013).locator('[data-row="0"]'), close])
      await target.dispatchEvent("click");
    const box = await warning.getAttribute("data-window");
    const ok = ["button", box, "1"];
    await warning.locator('[data-control="1"]').click();
    // What the page gives for the taps (its journal pane reads the journal beside).
    const inputs = () => page.commands.filter((c) => c[0] !== "journal");
    await until(async () => JSON.stringify(inputs().at(-1)) === JSON.stringify(ok), "the OK went out");
    const formHwnd = await form.getAttribute("data-window");
    const applyTest = inputs().findIndex((c) => c.join(" ") === `button ${formHwnd} 1017`);
    assert.deepEqual(inputs().slice(applyTest + 1), [ok]);
    await until(async () => !(await form.getAttribute("class")).includes("disabled"), "the form is enabled again");
    assert.equal(await control(form, 1017).isDisabled(), false);
  }));

test("the applet is picked with the file picker in the page, and not saved until Apply", () =>
  withSetup(async (device, page, form) => {
    const file = path.join(device.root, "windows", "tavro.tavro");
    const saved = fs.readFileSync(file);
    await control(form, 1015).click();  // "..."
    const picker = page.locator("[data-window]").filter({ has: page.locator(".picker") });
    await picker.waitFor();
    assert.match(await picker.locator(".folder").textContent(), /^\\ +PC-Apps \(\*\.app\)$/);
    await picker.locator('[data-entry="panelshow.app"]').click();
    await picker.waitFor({ state: "detached" });
    await until(async () => (await control(form, 1001).inputValue()) === "\\panelshow.app", "the path is in the form");
    assert.deepEqual(fs.readFileSync(file), saved);
  }));
