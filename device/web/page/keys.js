// The real keyboard's Esc and Enter, pressed over the screen (or with nothing in
// focus), are the device's own keys; see Screen.key. The page's own controls
// beside the screen (the journal, the zoom) keep theirs, and Enter in a
// multi-line edit box is a new line.
"use strict";

(() => {
  const screen = document.getElementById("screen");
  const kKeys = { Escape: "esc", Enter: "enter" };

  document.addEventListener("keydown", (event) => {
    const name = kKeys[event.key];
    const target = event.target;
    if (!name || event.repeat) return;
    if (target !== document.body && !screen.contains(target)) return;
    if (name === "enter" && target.nodeName === "TEXTAREA") return;
    event.preventDefault();
    Screen.key(name, target);
  });
})();
