// The screen's size on the page: fit (the default: as large as the window holds
// beside the journal), or the device's pixels shown at 1x or 2x, scrolled within
// the room when larger; the taskbar is always in view. The screen is laid out at the device's own pixels and scaled as
// a whole by a CSS transform, so every label wraps and fits as the device
// measured it at every scale, and text is lettered sharp at the scale shown.
// The person's choice is kept for the next visit.
"use strict";

const Zoom = (() => {
  const kModes = ["1", "2", "fit"];
  const MIN_FIT = 0.5;
  const TASKBAR = 26;  // the taskbar's height in the device's pixels
  const device = document.getElementById("device");
  const frame = document.getElementById("frame");
  const screen = document.getElementById("screen");
  const journal = document.getElementById("journal");
  const journalShow = document.getElementById("journal-show");
  const buttons = [...document.querySelectorAll("[data-zoom]")];

  let mode = kModes.includes(localStorage.getItem("tavro-zoom")) ? localStorage.getItem("tavro-zoom") : "fit";
  let screenSize = null;  // {width, height} in the device's pixels

  // The room in the window for the screen, beside the journal (or its Show
  // button) and above the line under it, in the page's pixels.
  function room() {
    const body = getComputedStyle(document.body);
    const box = getComputedStyle(frame);
    const padX = parseFloat(body.paddingLeft) + parseFloat(body.paddingRight);
    const padY = parseFloat(body.paddingTop) + parseFloat(body.paddingBottom);
    const gap = parseFloat(body.columnGap) || 0;
    const beside = journal.hidden ? journalShow.offsetWidth : parseFloat(getComputedStyle(journal).minWidth) || 0;
    const frameX = parseFloat(box.borderLeftWidth) + parseFloat(box.borderRightWidth);
    const frameY = parseFloat(box.borderTopWidth) + parseFloat(box.borderBottomWidth);
    const around = device.offsetHeight - frame.offsetHeight + frameY;  // the frame's border and the line under it
    return { x: innerWidth - padX - gap - beside - frameX, y: innerHeight - padY - around };
  }

  // The largest scale at which the whole screen fits the room.
  function fitScale(space) {
    return Math.max(MIN_FIT, Math.min(space.x / screenSize.width, space.y / screenSize.height));
  }

  // At a fixed scale a screen larger than the room scrolls within a box the
  // room's size, and the taskbar (with Start's list over it) is drawn at that
  // box's bottom, where the device has it, so it never leaves the view; it moves
  // back to its place as the box is scrolled to the screen's end.
  function pin() {
    if (!screenSize) return;
    const scale = Number(frame.dataset.scale);
    const below = screenSize.height * scale - (frame.scrollTop + frame.clientHeight);
    screen.style.setProperty("--pinned", `${-Math.max(0, below) / scale}px`);
  }

  function apply() {
    for (const b of buttons) b.setAttribute("aria-pressed", String(b.dataset.zoom === mode));
    if (!screenSize) return;
    const { width, height } = screenSize;
    const space = room();
    const scale = mode === "fit" ? fitScale(space) : Number(mode);
    const [shownX, shownY] = mode === "fit" ? [width * scale, height * scale]
      : [Math.min(width * scale, Math.max(space.x, MIN_FIT * width)), Math.min(height * scale, Math.max(space.y, MIN_FIT * height))];
    screen.style.width = `${width}px`;
    screen.style.height = `${height}px`;
    screen.style.transform = `scale(${scale})`;
    frame.style.width = `${shownX}px`;
    frame.style.height = `${shownY}px`;
    frame.classList.toggle("scrolls", shownX < width * scale || shownY < height * scale);
    // What is scrolled to is not left under the pinned taskbar.
    frame.style.scrollPaddingBottom = `${TASKBAR * scale}px`;
    frame.dataset.scale = String(scale);
    pin();
  }

  // The screen's size in the device's pixels, from its state.
  function size(width, height) {
    if (screenSize && screenSize.width === width && screenSize.height === height) return;
    screenSize = { width, height };
    apply();
  }

  function choose(next) {
    mode = next;
    localStorage.setItem("tavro-zoom", mode);
    apply();
  }

  for (const b of buttons) b.addEventListener("click", () => choose(b.dataset.zoom));
  addEventListener("resize", apply);
  frame.addEventListener("scroll", pin);
  // The journal shown or hidden changes the room beside it.
  new MutationObserver(apply).observe(journal, { attributes: true, attributeFilter: ["hidden"] });
  apply();

  return {
    size,
    get scale() { return Number(frame.dataset.scale) || 1; },
  };
})();
