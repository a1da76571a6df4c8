// The page says what the device's console says: a program that could not be
// opened and one killed by a signal each shown over the screen and kept in the
// Messages list, with --quiet too (it silences only the terminal), and the
// recent ones listed, not shown anew, on a page opened after.
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { test } = require("node:test");
const { TestDevice } = require("./support/device");
const { openScreen, until, screenTests } = require("./support/screen");

const { browser } = screenTests();

const shown = (page) => page.locator("#notice.fresh");
const listed = (page) => page.locator("#notice-list li").allTextContents();

for (const extra of [[], ["--quiet"]])
  test(`a failed open and a program killed by a signal are said on the page (${extra.join(" ") || "by default"})`, async () => {
    const device = await TestDevice.boot(["--no-autostart", ...extra]);
    try {
      const page = await openScreen(browser(), device);
      const reply = await page.evaluate(() => Link.command("open", "\\nothere.exe"));
      assert.equal(reply.status, 1);
      await until(async () => /could not open \\nothere\.exe: no such file/.test(await shown(page).textContent().catch(() => "")),
        "the failed open is shown");

      // A host program, so that the signal ends it as it is.
      fs.mkdirSync(path.join(device.root, "bin"));
      fs.symlinkSync("/bin/sleep", path.join(device.root, "bin", "sleep.exe"));
      const pid = Number(await device.ctl("open", "\\bin\\sleep.exe", "60"));
      process.kill(pid, "SIGSEGV");
      const killed = `${pid} \\bin\\sleep.exe was killed by SIGSEGV`;
      await until(async () => ((await shown(page).textContent().catch(() => "")) || "").startsWith(killed), "the signal is shown");

      // The list, opened, holds them all in order; a page opened after lists them
      // without showing any.
      await page.locator("#notices-open").click();
      await page.locator("#notice-list").waitFor();
      const lines = await listed(page);
      assert.match(lines[0], /^ctl could not open \\nothere\.exe/);
      assert.equal(lines[1], `${pid} \\bin\\sleep.exe started, command line "60"`);
      assert.ok(lines[2].startsWith(killed), lines[2]);
      assert.equal(await page.locator("#notices-open").textContent(), "Messages (3)");
      const later = await openScreen(browser(), device);
      await until(async () => (await listed(later)).length === 3, "a later page lists the recent lines");
      assert.deepEqual(await listed(later), lines);
      assert.equal(await shown(later).count(), 0);

      assert.equal(device.log.includes("could not open"), extra.length === 0, device.log);
      assert.deepEqual([...page.failures, ...later.failures], []);
    } finally {
      await device.stop();
    }
  });
