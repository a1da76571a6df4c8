// What the device's console says (a program that could not be opened, one that
// ended by a signal, a client dropped), said on the page too: the newest line
// shown under the screen, over the status line, for a few seconds, fading, and the recent
// ones in a list that the Messages button opens. The device sends the lines it
// keeps when the page connects and each new one after (web_screen.h); every
// text goes in as textContent.
"use strict";

const Notices = (() => {
  const SHOWN_MS = 6000;
  const KEPT = 50;  // as many as the device keeps
  const line = document.getElementById("notice");
  const open = document.getElementById("notices-open");
  const list = document.getElementById("notice-list");
  let fading = null;

  function item(notice) {
    const li = document.createElement("li");
    li.dataset.seq = String(notice.seq);
    li.textContent = notice.text;
    return li;
  }

  function count() {
    open.hidden = list.childElementCount === 0;
    open.textContent = `Messages (${list.childElementCount})`;
  }

  function flash(text) {
    line.textContent = text;
    line.title = text;
    line.classList.add("fresh");
    clearTimeout(fading);
    fading = setTimeout(() => line.classList.remove("fresh"), SHOWN_MS);
  }

  // A message of the device's: the lines it keeps, to a page that has just
  // connected (to a device perhaps started again: what was listed is another
  // boot's), or new ones, of which the last is shown.
  function take(message) {
    if (message.recent) list.replaceChildren();
    for (const notice of message.notices) list.append(item(notice));
    while (list.childElementCount > KEPT) list.firstElementChild.remove();
    count();
    const last = message.notices[message.notices.length - 1];
    if (!message.recent && last) flash(last.text);
  }

  open.addEventListener("click", () => {
    list.hidden = !list.hidden;
    open.setAttribute("aria-expanded", String(!list.hidden));
    if (!list.hidden) list.scrollTop = list.scrollHeight;
  });

  return { take };
})();
