// Real dialogs laid out and drawn as the handheld would: the probe's layout
// fixtures (tests/apps/layouts.rc: every control kind, two faces, 8 to 12 points,
// captioned and not, placed and centred, one larger than the screen), the setup's
// form and its file picker, each run on the device and checked in Chromium: every
// control's box on the page is the device's rectangle at the page's scale (at 1x,
// 2x and fit, in a large window and a small one), no label's text overflows its
// box, no caption covers a control, and every window can be closed from the page.
"use strict";

const assert = require("node:assert/strict");
const path = require("node:path");
const { test } = require("node:test");
const { TestDevice, binDir } = require("./support/device");
const { openScreen, until, installProbe, zoomTo, screenTests, openSetup } = require("./support/screen");
const shots = process.env.TAVRO_SHOTS;  // a folder to keep screenshots in, for a person to look at

const { browser } = screenTests();

// What the page drew for window `hwnd`, measured in the screen's own pixels at
// the page's scale: the client area's origin, each control's box relative to it,
// whether its labels fit, and the caption's box.
function measure(page, hwnd) {
  return page.evaluate((hwnd) => {
    const scale = Number(document.getElementById("frame").dataset.scale);
    const win = document.querySelector(`[data-window="${hwnd}"]`);
    const client = win.querySelector(".client").getBoundingClientRect();
    const box = (r) => [r.left - client.left, r.top - client.top, r.width, r.height].map((v) => Math.round(v / scale));
    const caption = win.querySelector(".caption");
    const controls = [...win.querySelectorAll(".client > [data-control]")].map((node) => ({
      id: Number(node.dataset.control),
      box: box(node.getBoundingClientRect()),
      screen: node.getBoundingClientRect(),
      overflowing: [...node.querySelectorAll(".label")]
        .filter((l) => l.scrollWidth > l.clientWidth + 1 || l.getBoundingClientRect().right > node.getBoundingClientRect().right + 1)
        .map((l) => l.textContent),
    }));
    return { controls, caption: caption && caption.getBoundingClientRect() };
  }, hwnd);
}

function overlaps(a, b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The checks every window passes; `fits` lists the controls whose labels must fit.
async function checkWindow(page, window, what) {
  const drawn = await measure(page, window.hwnd);
  const visible = window.controls.filter((c) => c.visible);
  assert.equal(drawn.controls.length, visible.length, `${what}: a box for every control`);
  for (const c of visible) {
    const d = drawn.controls.find((x) => x.id === c.id && !x.used);
    assert.ok(d, `${what}: control ${c.id} drawn`);
    d.used = true;
    assert.deepEqual(d.box, c.rect, `${what}: control ${c.id} (${c.kind} "${c.text}") at the device's rect`);
    assert.deepEqual(d.overflowing, [], `${what}: control ${c.id}'s text fits its box`);
    if (drawn.caption) assert.ok(!overlaps(drawn.caption, d.screen), `${what}: the caption covers control ${c.id}`);
  }
}

async function shot(page, name) {
  if (shots) await page.locator("#frame").screenshot({ path: path.join(shots, `${name}.png`) });
}

// Closes `hwnd` from the page: its caption's ×, or the taskbar's for a window without one.
async function closeFromPage(page, device, window) {
  await page.locator(`[data-close="${window.hwnd}"]`).first().click();
  await device.ctl("wait", "gone", window.text);
}

const kFixtures = [
  { dialog: "LAYOUT8", face: "DejaVu Sans Condensed", size: 11 },   // "MS Shell Dlg" falls back
  { dialog: "LAYOUT11", face: "Liberation Sans", size: 15 },        // Arial's metrics
  { dialog: "LAYOUTBIG", face: "DejaVu Sans", size: 13 },
  { dialog: "LAYOUT12", face: "DejaVu Sans", size: 16 },
];

// Each fixture opened, checked and closed from `page`.
async function checkFixtures(page, device, zoomName) {
  for (const f of kFixtures) {
    await device.ctl("open", "\\bin\\probe.exe", `window ${f.dialog} dialog ${f.dialog}`);
    await device.ctl("wait", "window", f.dialog);
    await device.ctl("wait", "idle");
    const state = await device.state();
    const window = state.windows.find((w) => w.text === f.dialog);
    assert.deepEqual(window.font, { face: f.face, size: f.size }, f.dialog);
    await until(async () => (await page.locator(`[data-window="${window.hwnd}"] [data-control]`).count()) > 0, `${f.dialog} drawn`);
    await page.evaluate(() => document.fonts.ready);
    await shot(page, `${f.dialog}-${zoomName}`);
    await checkWindow(page, window, f.dialog);
    // On the screen: its top-left always, and all of it when it fits.
    const [fx, fy, fw, fh] = window.frame;
    assert.ok(fx >= 0 && fy >= 0, `${f.dialog}: top-left on the screen`);
    if (fw <= state.screen.width) assert.ok(fx + fw <= state.screen.width, `${f.dialog}: inside the screen`);
    await closeFromPage(page, device, window);
  }
  assert.deepEqual(page.failures, []);
}

// The zooms the fixtures are drawn at: fit in the tests' window and in a small
// one, and the device's pixels shown at 1x and 2x.
const kZooms = [
  { zoom: "fit", viewport: { width: 1280, height: 720 } },
  { zoom: "1", viewport: { width: 1280, height: 720 } },
  { zoom: "2", viewport: { width: 1280, height: 720 } },
  { zoom: "fit", viewport: { width: 720, height: 400 } },
];

test("the layout fixtures are drawn at the device's rectangles, lettered whole, and closed from the page, at every zoom", async (t) => {
  const device = await TestDevice.boot(["--no-autostart"]);
  try {
    installProbe(device, binDir);
    for (const z of kZooms)
      await t.test(`${z.zoom} in ${z.viewport.width}x${z.viewport.height}`, async () => {
        const page = await openScreen(browser(), device, z.viewport);
        await zoomTo(page, z.zoom);
        await checkFixtures(page, device, `${z.zoom}-${z.viewport.height}`);
        await page.close();
      });
  } finally {
    await device.stop();
  }
});


test("a dialog larger than the screen can be scrolled to its far corner and used there", async () => {
  const device = await TestDevice.boot(["--no-autostart"]);
  try {
    installProbe(device, binDir);
    const page = await openScreen(browser(), device);
    await device.ctl("open", "\\bin\\probe.exe", "window Big dialog LAYOUTBIG");
    await device.ctl("wait", "window", "Big");
    await device.ctl("wait", "idle");
    const far = page.locator('[data-window] [data-control="207"]');
    await far.scrollIntoViewIfNeeded();
    const since = JSON.parse((await device.ctl("journal")).trim().split("\n").pop()).seq;
    await far.click();
    await until(async () => (await device.ctl("journal", "--since", String(since))).includes('"BN_CLICKED"') ||
      (await device.ctl("journal", "--since", String(since))).includes("273"), "the far button's click delivered");
    const big = (await device.state()).windows.find((w) => w.text === "Big");
    await closeFromPage(page, device, big);
  } finally {
    await device.stop();
  }
});

test("the setup's form and its file picker show every label whole, at the device's rectangles", async () => {
  const device = await TestDevice.boot([]);
  try {
    const page = await openSetup(browser(), device);
    const form = (await device.state()).windows.find((w) => w.text === "TAVRO-Setup");
    await until(async () => (await page.locator(`[data-window="${form.hwnd}"] [data-control]`).count()) > 0, "the form drawn");
    await page.evaluate(() => document.fonts.ready);
    await shot(page, "setup");
    await checkWindow(page, form, "setup");
    const labels = await page.locator(`[data-window="${form.hwnd}"] .label`).allTextContents();
    for (const text of ["Applett File:", "Apply+Test", "Close Msg.:"]) assert.ok(labels.includes(text), text);
    // The picker: its caption above its folder line, never over it.
    await page.locator(`[data-window="${form.hwnd}"] [data-control="1015"]`).click();
    await device.ctl("wait", "window", "Open");
    const picker = (await device.state()).windows.find((w) => w.kind === "picker");
    const node = page.locator(`[data-window="${picker.hwnd}"]`);
    await node.locator(".folder").waitFor();
    await shot(page, "picker");
    const [caption, folder] = await Promise.all([node.locator(".caption").boundingBox(), node.locator(".folder").boundingBox()]);
    assert.ok(caption.y + caption.height <= folder.y + 0.5, "the caption ends above the folder line");
    await closeFromPage(page, device, picker);
    assert.deepEqual(page.failures, []);
  } finally {
    await device.stop();
  }
});
