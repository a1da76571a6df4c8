// The page keeps its place while the device changes: a scrolled list or help page
// stays where it was scrolled to, text being typed keeps its caret and focus, and
// a press held while the screen is pushed still clicks. Each change elsewhere is
// the input panel turned on from ctl, which pushes a new state to the page.
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { test } = require("node:test");
const { until, screenTests } = require("./support/screen");

const { withScreen } = screenTests({ probe: true });

// A change elsewhere on the screen, drawn: the keyboard comes and goes.
async function changeElsewhere(device, page) {
  const on = (await device.state()).sip.on;
  await device.ctl("sip", on ? "off" : "on");
  await page.locator("[data-keyboard]").waitFor({ state: on ? "detached" : "attached" });
}

const scrollTop = (locator) => locator.evaluate((node) => node.scrollTop);
const windowCaptioned = (page, text) =>
  page.locator("[data-window]", { has: page.locator(".caption .title", { hasText: new RegExp(`^${text}$`) }) });

test("the setup's scrolled icon list keeps its place when a row is picked, and across a change elsewhere", () =>
  withScreen([], async (device, page) => {
    await page.locator("[data-start]").click();
    await page.locator('[data-program="\\\\windows\\\\tavro-setup.exe"]').click();
    await device.ctl("wait", "window", "TAVRO-Setup");
    const icons = page.locator('[data-window] [data-control="1013"]');
    await icons.locator('[data-row="12"]').waitFor();
    const node = await icons.elementHandle();
    await icons.evaluate((list) => (list.scrollTop = list.scrollHeight));
    const scrolled = await scrollTop(icons);
    assert.ok(scrolled > 0, "the icon list scrolls");
    await icons.locator('[data-row="12"]').click();
    await until(async () => (await icons.locator('[data-row="12"]').getAttribute("aria-selected")) === "true", "row 12 drawn selected");
    assert.equal(await scrollTop(icons), scrolled);
    await changeElsewhere(device, page);
    assert.equal(await scrollTop(icons), scrolled);
    // The very element stayed: nothing was drawn anew.
    assert.equal(await icons.evaluate((list, kept) => list === kept, node), true);
  }));

test("the help viewer's page keeps its place across a change elsewhere", () =>
  withScreen(["--no-autostart"], async (device, page) => {
    const paragraphs = Array.from({ length: 40 }, (_, i) => `<p>Paragraph ${i} of a long page.</p>`).join("\n");
    fs.writeFileSync(path.join(device.root, "long.htm"), `<html><head><title>Long</title></head><body>${paragraphs}</body></html>`);
    await device.ctl("open", "\\windows\\peghelp.exe", "\\long.htm");
    const viewer = windowCaptioned(page, "Long").locator(".viewer");
    await viewer.waitFor();
    await viewer.evaluate((node) => (node.scrollTop = node.scrollHeight / 2));
    const scrolled = await scrollTop(viewer);
    assert.ok(scrolled > 0, "the page scrolls");
    await changeElsewhere(device, page);
    await changeElsewhere(device, page);
    assert.equal(await scrollTop(viewer), scrolled);
  }));

test("text being typed keeps its focus and caret across a push", () =>
  withScreen(["--no-autostart"], async (device, page) => {
    await device.ctl("open", "\\bin\\probe.exe", "window Notes");
    const edit = windowCaptioned(page, "Notes").locator('[data-control="100"]');
    await edit.click();
    await page.keyboard.type("abcdef");
    await page.keyboard.press("Home");
    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("ArrowRight");
    await changeElsewhere(device, page);
    await page.keyboard.type("X");
    assert.equal(await edit.inputValue(), "abXcdef");
    assert.equal(await edit.evaluate((node) => node === document.activeElement), true);
    await until(async () => {
      const notes = (await device.state()).windows.find((w) => w.text === "Notes");
      return notes.controls.find((c) => c.id === 100).text === "abXcdef";
    }, "the device holds what was typed");
  }));

test("a press held while the screen is pushed still clicks", () =>
  withScreen(["--no-autostart"], async (device, page) => {
    await device.ctl("open", "\\windows\\calc.exe");
    const seven = windowCaptioned(page, "Calc").locator('[data-control="307"]');
    const box = await seven.boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    await changeElsewhere(device, page);
    await page.mouse.up();
    await page.waitForFunction(() => document.querySelector('[data-control="200"]')?.value === "7");
  }));
