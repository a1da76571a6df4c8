// The screen's size on the page: fit (the default: as large as the window holds
// beside the journal, the taskbar always in view), or the device's pixels shown
// at 1x or 2x. The screen is laid out at the device's own pixels and scaled as
// a whole by a CSS transform, so every label wraps and fits as the device
// measured it at every scale, and text is lettered sharp at the scale shown.
// The person's choice is kept for the next visit.
"use strict";

const Zoom = (() => {
  const kModes = ["1", "2", "fit"];
  const MIN_FIT = 0.5;
  const device = document.getElementById("device");
  const frame = document.getElementById("frame");
  const screen = document.getElementById("screen");
  const journal = document.getElementById("journal");
  const journalShow = document.getElementById("journal-show");
  const buttons = [...document.querySelectorAll("[data-zoom]")];

  let mode = kModes.includes(localStorage.getItem("tavro-zoom")) ? localStorage.getItem("tavro-zoom") : "fit";
  let screenSize = null;  // {width, height} in the device's pixels

  // The largest scale at which the screen, its frame and the line under it fit
  // in the window beside the journal (or its Show button).
  function fitScale() {
    const body = getComputedStyle(document.body);
    const padX = parseFloat(body.paddingLeft) + parseFloat(body.paddingRight);
    const padY = parseFloat(body.paddingTop) + parseFloat(body.paddingBottom);
    const gap = parseFloat(body.columnGap) || 0;
    const beside = journal.hidden ? journalShow.offsetWidth : parseFloat(getComputedStyle(journal).minWidth) || 0;
    const frameX = frame.offsetWidth - frame.clientWidth;
    const around = device.offsetHeight - frame.clientHeight;  // the frame's border and the line under it
    const roomX = innerWidth - padX - gap - beside - frameX;
    const roomY = innerHeight - padY - around;
    return Math.max(MIN_FIT, Math.min(roomX / screenSize.width, roomY / screenSize.height));
  }

  function apply() {
    for (const b of buttons) b.setAttribute("aria-pressed", String(b.dataset.zoom === mode));
    if (!screenSize) return;
    const { width, height } = screenSize;
    const scale = mode === "fit" ? fitScale() : Number(mode);
    screen.style.width = `${width}px`;
    screen.style.height = `${height}px`;
    screen.style.transform = `scale(${scale})`;
    frame.style.width = `${width * scale}px`;
    frame.style.height = `${height * scale}px`;
    frame.dataset.scale = String(scale);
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
  addEventListener("resize", () => mode === "fit" && apply());
  // The journal shown or hidden changes the room beside it.
  new MutationObserver(() => mode === "fit" && apply()).observe(journal, { attributes: true, attributeFilter: ["hidden"] });
  apply();

  return {
    size,
    get scale() { return Number(frame.dataset.scale) || 1; },
  };
})();
