// Starts the page: links the screen and the journal to the device, and turns the
// keys Esc and Enter into the device's own.
"use strict";

(() => {
  const status = document.getElementById("status");
  let reportTimer = null;

  function say(text, kind) {
    status.textContent = text;
    status.className = `status ${kind}`;
  }

  Link.onStatus((what) => {
    if (what === "connected") say("Connected to the device.", "ok");
    else say("The device is not answering; trying again. A device started anew prints a new address.", "error");
  });
  // Most pushes only say the journal grew: the screen is drawn when it changed.
  let drawn = "";
  Link.onState((message) => {
    const screen = JSON.stringify(message.state);
    if (screen !== drawn) Screen.render(message.state);
    drawn = screen;
    Journal.update(message.journal, message.state);
  });
  // What the device refused, for a few seconds.
  Screen.onReport((text) => {
    say(text, "error");
    clearTimeout(reportTimer);
    reportTimer = setTimeout(() => say("Connected to the device.", "ok"), 5000);
  });

  document.addEventListener("keydown", (event) => {
    if (event.target.closest && event.target.closest("[data-journal]")) return;
    if (event.key === "Escape") {
      event.preventDefault();
      Screen.escape();
    } else if (event.key === "Enter" && event.target.matches && event.target.matches("input.edit")) {
      event.preventDefault();
      Screen.enter();
    }
  });

  Link.connect();
})();
