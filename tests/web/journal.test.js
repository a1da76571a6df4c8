// The journal panel at length: thousands of entries from a program with a long
// name, of which only the rows in view are drawn, each column as wide as its
// widest text, new entries appended to a list read at its end while one scrolled
// back stays where it was, and an entry opened whole and copied.
"use strict";

const assert = require("node:assert/strict");
const { test } = require("node:test");
const { TestDevice, binDir } = require("./support/device");
const { openScreen, until, installProbe, screenTests } = require("./support/screen");

const PROGRAM = "a-program-with-a-rather-long-name.exe";
const ROWS = 3000;  // list box rows the probe adds, each a journaled call

const { browser } = screenTests();

const lastKept = async (device) => JSON.parse((await device.ctl("journal")).trim().split("\n").pop()).seq;

// The rows drawn, and the seq of the rows the view's top and bottom edges cross.
function drawn(page) {
  return page.evaluate(() => {
    const view = document.getElementById("journal-view");
    const box = view.getBoundingClientRect();
    const at = (y) => document.elementFromPoint(box.left + 20, y)?.closest("li")?.dataset.seq;
    return {
      rows: view.querySelectorAll("li").length,
      top: Number(at(box.top + 2)),
      bottom: Number(at(box.bottom - 4)),
      height: view.scrollHeight,
    };
  });
}

test("a long journal draws only the rows in view, follows its end, keeps a scrolled place and opens an entry whole", async () => {
  const device = await TestDevice.boot(["--no-autostart"]);
  try {
    installProbe(device, binDir, PROGRAM);
    const page = await openScreen(browser(), device);
    await page.context().grantPermissions(["clipboard-read", "clipboard-write"], { origin: device.origin });
    await device.ctl("open", `\\bin\\${PROGRAM}`, `window Long rows ${ROWS}`);
    await device.ctl("wait", "window", "Long");
    await device.ctl("wait", "idle");
    const newest = await lastKept(device);
    assert.ok(newest > ROWS, `${newest} entries`);
    await until(async () => (await drawn(page)).bottom === newest, "the list shows its newest entry at its end");
    const atEnd = await drawn(page);
    assert.ok(atEnd.rows < 100, `${atEnd.rows} rows drawn`);

    // Every column as wide as its widest text: no program name runs into the call.
    const overflowing = await page.evaluate(() =>
      [...document.querySelectorAll("#journal-entries li")].flatMap((li) =>
        [...li.querySelectorAll(".seq, .who, .call")].filter((s) => s.scrollWidth > s.clientWidth).map((s) => s.textContent)));
    assert.deepEqual(overflowing, []);

    // Scrolled back, it stays on its rows while entries come; at its end, it follows.
    await page.locator("#journal-view").evaluate((view) => (view.scrollTop = view.scrollHeight / 2));
    let back;
    await until(async () => (back = await drawn(page)).top > 0, "the rows scrolled to are drawn");
    assert.ok(back.top > 1 && back.top < newest - 100, `top row ${back.top}`);
    await device.ctl("open", `\\bin\\${PROGRAM}`, "window More rows 20");
    await until(async () => (await drawn(page)).height > back.height, "the new entries are in the list");
    assert.equal((await drawn(page)).top, back.top);
    await page.locator("#journal-view").evaluate((view) => (view.scrollTop = view.scrollHeight));
    await device.ctl("open", `\\bin\\${PROGRAM}`, "window Most rows 20");
    await device.ctl("wait", "window", "Most");
    await device.ctl("wait", "idle");
    const later = await lastKept(device);
    await until(async () => (await drawn(page)).bottom === later, "the list follows its end again");

    // An entry opened whole: the row's text is cut, the entry's is not.
    const row = page.locator(`#journal-entries li[data-call="SendMessageW"]`).last();
    const seq = Number(await row.getAttribute("data-seq"));
    const entry = JSON.parse(await device.ctl("journal", "--since", String(seq - 1)).then((t) => t.split("\n")[0]));
    await row.click();
    const detail = page.locator("#journal-entry");
    await detail.waitFor();
    const text = await detail.locator("pre").textContent();
    for (const [name, value] of Object.entries(entry.args)) assert.ok(text.includes(`${name}: ${JSON.stringify(value)}`), `${name} in ${text}`);
    assert.ok(text.includes(PROGRAM) && text.includes(`→ ${JSON.stringify(entry.result)}`), text);
    await detail.locator("[data-copy]").click();
    assert.deepEqual(JSON.parse(await page.evaluate(() => navigator.clipboard.readText())), entry);
    await detail.locator("[data-close-entry]").click();
    await detail.waitFor({ state: "hidden" });
    assert.deepEqual(page.failures, []);
  } finally {
    await device.stop();
  }
});
