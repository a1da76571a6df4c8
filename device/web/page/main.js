// Starts the page: links the screen and the journal to the device.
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
    else if (what === "refused")
      say("The device no longer takes this page's token: it was started with a new one. Open the address it printed.", "error");
    else say("The device is not answering; trying again until it is back.", "error");
  });
  // A state is drawn when the screen in it changed; a journal message only says
  // the journal grew.
  let drawn = "";
  let shown = null;  // the last state, whose processes name the journal's programs
  Link.onState((message) => {
    if (message.state) {
      const screen = JSON.stringify(message.state);
      if (screen !== drawn) Screen.render(message.state);
      drawn = screen;
      shown = message.state;
    }
    if (shown) Journal.update(message.journal, shown);
  });
  // What the device refused, for a few seconds.
  Screen.onReport((text) => {
    say(text, "error");
    clearTimeout(reportTimer);
    reportTimer = setTimeout(() => say("Connected to the device.", "ok"), 5000);
  });

  Link.onNotice(Notices.take);
  Link.connect();
})();
