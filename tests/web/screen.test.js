// The web screen used as a person would: taps on the icon, the menu and the boxes,
// Start, a program's window and its buttons, the keyboard and the journal, each
// checked on the page and against the device itself.
"use strict";

const assert = require("node:assert/strict");
const { test } = require("node:test");
const { binDir } = require("./support/device");
const { until, installProbe, screenTests } = require("./support/screen");

const { withScreen } = screenTests();

const menuItem = (page, text) => page.locator("[data-menu-item]", { hasText: new RegExp(`^${text}$`) });
const windowCaptioned = (page, text) =>
  page.locator("[data-window]", { has: page.locator(".caption .title", { hasText: new RegExp(`^${text}$`) }) });

test("a tap on the icon opens its menu; About shows the configuration's three lines until OK", () =>
  withScreen([], async (device, page) => {
    await page.locator("[data-icon]").click();
    await menuItem(page, "About").waitFor();
    assert.deepEqual(await page.locator("[data-menu-item]").allTextContents(), ["About", "Show Calc", "Hide Calc", "Close"]);
    assert.notEqual((await device.state()).menu, null);
    // The picture of README.md, made here so it always shows this page.
    if (process.env.TAVRO_SCREENSHOT) await page.screenshot({ path: process.env.TAVRO_SCREENSHOT });
    await menuItem(page, "About").click();
    const box = windowCaptioned(page, "About Calc");
    await box.waitFor();
    assert.equal(
      await box.locator(".text").textContent(),
      "Tavro tray tool\nShow starts Calc, Hide closes it\nA double tap shows it at once",
    );
    await box.locator('[data-control="1"]').click();
    await box.waitFor({ state: "detached" });
    await device.ctl("wait", "gone", "About Calc");
    // Esc ends a box as its close button does.
    await page.locator("[data-icon]").click();
    await menuItem(page, "About").click();
    await box.waitFor();
    await page.keyboard.press("Escape");
    await device.ctl("wait", "gone", "About Calc");
  }));

// The device's own entries for the taps since `since`: "tap", "dbltap" or
// "dbltap second" (a double tap's second half, given after a tap).
async function tapsSince(device, since) {
  return (await device.ctl("journal", "--since", since))
    .trim()
    .split("\n")
    .map(JSON.parse)
    .filter((e) => e.call === "dbltap" || e.call === "tap")
    .map((e) => (e.args.second ? `${e.call} second` : e.call));
}

test("a tap on the icon goes to the device at once, in the click itself", () =>
  withScreen([], async (device, page) => {
    await page.locator("[data-icon]").waitFor();
    const sent = await page.evaluate(() => {
      const words = [];
      const give = Link.command;
      Link.command = (...w) => (words.push(w.map(String)), give(...w));
      document.querySelector("[data-icon]").click();
      Link.command = give;
      return words;
    });
    const icon = (await device.state()).icons[0];
    assert.deepEqual(sent, [["tap", String(icon.hwnd), String(icon.uid)]]);
    await menuItem(page, "About").waitFor();
  }));

test("a double tap on the icon shows the applet, closing the menu its first tap opened", () =>
  withScreen([], async (device, page) => {
    const since = (await device.ctl("journal")).trim().split("\n").length;
    await page.locator("[data-icon]").dblclick();
    await device.ctl("wait", "window", "Calc");
    await windowCaptioned(page, "Calc").waitFor();
    assert.deepEqual(await tapsSince(device, since), ["tap", "dbltap second"]);
    assert.equal((await device.state()).menu, null);
  }));

test("a second tap on the icon under the menu it opened is a double tap; one after the double-tap time, or after a tap elsewhere, is not", () =>
  withScreen([], async (device, page) => {
    const icon = page.locator("[data-icon]");
    await icon.waitFor();
    const box = await icon.boundingBox();
    const [x, y] = [box.x + box.width / 2, box.y + box.height / 2];
    // A tap, then a second on the same spot once the menu covers it; tried again
    // on a machine so loaded that the menu took longer than the double-tap time.
    const tapUnderMenu = async (between) => {
      for (let attempt = 0; attempt < 5; ++attempt) {
        const since = (await device.ctl("journal")).trim().split("\n").length;
        const first = Date.now();
        await page.mouse.click(x, y);
        await menuItem(page, "About").waitFor();
        if (between) await between();
        if (Date.now() - first < 400) {
          await page.mouse.click(x, y);
          return since;
        }
        await page.locator(".shade").last().click({ position: { x: 5, y: 5 } });
        await menuItem(page, "About").waitFor({ state: "detached" });
        await device.ctl("wait", "idle");
      }
      throw new Error("the menu never came within the double-tap time");
    };
    let since = await tapUnderMenu();
    await device.ctl("wait", "window", "Calc");
    await menuItem(page, "About").waitFor({ state: "detached" });
    assert.deepEqual(await tapsSince(device, since), ["tap", "dbltap second"]);
    await device.ctl("close", await device.ctl("wait", "window", "Calc").then((h) => h.trim()));
    await device.ctl("wait", "gone", "Calc");
    await device.ctl("wait", "idle");

    // A click elsewhere on the page between makes the next one a tap beside the menu.
    since = await tapUnderMenu(() => page.mouse.click(2, 2));
    await menuItem(page, "About").waitFor({ state: "detached" });
    await device.ctl("wait", "idle");
    assert.deepEqual(await tapsSince(device, since), ["tap"]);
    assert.equal((await device.state()).windows.some((w) => w.text === "Calc"), false);
  }));

test("Start lists the device's programs and starts one; its buttons and close button work", () =>
  withScreen(["--no-autostart"], async (device, page) => {
    await page.locator("[data-start]").click();
    await page.locator("[data-program]").first().waitFor();
    const programs = await page.locator("[data-program]").evaluateAll((nodes) => nodes.map((n) => n.dataset.program));
    assert.deepEqual(programs, (await device.ctl("programs")).trim().split("\n"));
    assert.ok(programs.includes("\\windows\\calc.exe") && programs.includes("\\panelshow.app"), programs.join(" "));
    await page.locator('[data-program="\\\\windows\\\\calc.exe"]').click();
    const calc = windowCaptioned(page, "Calc");
    await calc.waitFor();
    assert.equal(await page.locator("[data-program]").count(), 0);
    // 7 * 6 = on Calc's own buttons, drawn at their rects.
    for (const id of [307, 312, 306, 314]) await calc.locator(`[data-control="${id}"]`).click();
    await page.waitForFunction(() => document.querySelector('[data-control="200"]')?.value === "42");
    const hwnd = await calc.getAttribute("data-window");
    await calc.locator(`[data-close="${hwnd}"]`).click();
    await device.ctl("wait", "gone", "Calc");
    await calc.waitFor({ state: "detached" });
  }));

test("Show of a tray icon whose applet is \\panelshow.app turns the keyboard on", () =>
  withScreen(["--no-autostart"], async (device, page) => {
    const set = await device.runProgram("tavro-config", [
      "--root", device.root, "\\keys.tavro", "AppletPath=\\panelshow.app", "Title=Keyboard",
    ]);
    assert.equal(set.status, 0, set.err);
    await device.ctl("open", "\\keys.tavro");
    await page.locator("[data-icon]").waitFor();
    assert.equal(await page.locator("[data-keyboard]").count(), 0);
    await page.locator("[data-icon]").click();
    await menuItem(page, "Show Keyboard").click();
    await page.locator("[data-keyboard]").waitFor();
    assert.equal(await page.locator("[data-sip]").getAttribute("aria-pressed"), "true");
    assert.equal((await device.state()).sip.on, true);
  }));

test("the keyboard types into the edit box in focus, as typing on the page does", () =>
  withScreen(["--no-autostart"], async (device, page) => {
    installProbe(device, binDir);
    await device.ctl("open", "\\bin\\probe.exe", "window Notes");
    await device.ctl("wait", "window", "Notes");
    const edit = windowCaptioned(page, "Notes").locator('[data-control="100"]');
    const deviceText = async () => {
      const notes = (await device.state()).windows.find((w) => w.text === "Notes");
      return notes.controls.find((c) => c.id === 100).text;
    };
    await edit.fill("typed");
    await until(async () => (await deviceText()) === "typed", "the edit box holds what was typed");
    await page.locator("[data-sip]").click();
    await page.locator("[data-keyboard]").waitFor();
    await edit.click();
    await page.keyboard.press("End");
    for (const key of ["space", "h", "i", "x", "back", "shift", "1"])
      await page.locator(`[data-keyboard] [data-key="${key}"]`).click();
    await until(async () => (await deviceText()) === "typed hi!", "the keys have typed into the edit box");
    assert.equal(await edit.inputValue(), "typed hi!");
  }));

test("the journal follows the device live, filtered by program and call, paused and hidden", () =>
  withScreen([], async (device, page) => {
    const journal = page.locator("[data-journal]");
    const lastShown = () => journal.locator("li").last().getAttribute("data-seq").then(Number);
    const lastKept = async () => JSON.parse((await device.ctl("journal")).trim().split("\n").pop()).seq;
    await page.locator("[data-icon]").waitFor();
    await until(async () => (await lastShown()) === (await lastKept()), "the page shows the whole journal");

    await page.selectOption("#journal-call", "Shell_NotifyIcon");
    const calls = await journal.locator("li").evaluateAll((rows) => rows.map((r) => r.dataset.call));
    assert.ok(calls.length > 0 && calls.every((c) => c === "Shell_NotifyIcon"), calls.join(" "));
    await page.selectOption("#journal-call", "");

    await journal.locator("#journal-pause").click();
    const paused = await lastShown();
    await device.ctl("open", "\\windows\\calc.exe");
    await windowCaptioned(page, "Calc").waitFor();
    // The page's answers come in order: once Start's list is in, a journal
    // fetched before it would be in too.
    await page.locator("[data-start]").click();
    await page.locator("[data-program]").first().waitFor();
    assert.equal(await lastShown(), paused);
    await journal.locator("#journal-pause").click();
    // Calc's start was journaled while paused; it shows once the page goes on.
    await until(async () => (await lastShown()) > paused, "the page shows what came while it was paused");

    await journal.locator("#journal-hide").click();
    assert.equal(await journal.isHidden(), true);
    await page.locator("#journal-show").click();
    assert.equal(await journal.isVisible(), true);
  }));
