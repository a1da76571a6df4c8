// The screen: the windows in their z-order, the input panel's keyboard, the popup
// menu, and the taskbar with Start, the notification icons and the input panel
// button, each at the device's own pixel position (zoom.js scales the whole). It
// is drawn from every state the device pushes and patched onto the live page
// (patch.js), so what did not change stays as it is: a list's scroll position,
// the focus, text being typed, a press in progress. What only the page knows
// (Start's list being open, text typed but not yet answered, the edit box in
// focus) is kept beside it.
"use strict";

const Screen = (() => {
  const TASKBAR = 26;
  // A tap on an icon goes to the device at once; a second tap on the same icon
  // within this time, with no other tap between, makes it a double tap (the
  // platform's double-click time), and the device is given its second half.
  const DOUBLE_TAP_MS = 500;
  const root = document.getElementById("screen");
  const { el, place } = Windows;
  const { on } = Patch;

  let state = null;
  let startList = null;       // the programs while Start's list is open
  let focus = null;           // {hwnd, id} of the edit box last in focus
  const typing = new Map();   // "hwnd:id" -> {text, pending}: typed, not yet answered
  let lastTap = null;         // {icon: "hwnd:uid", at} of a tap that a second may make double
  let openCombo = null;       // "hwnd:id" of the combo box whose list is open
  let report = () => {};

  async function command(...words) {
    const reply = await Link.command(...words);
    if (reply.status !== 0) report(`${words[0]}: ${reply.error}`);
    return reply;
  }

  function editNode(target) {
    return target && root.querySelector(`[data-window="${target.hwnd}"] [data-control="${target.id}"]`);
  }

  // What the drawing of windows and keyboard asks of the screen.
  const input = {
    command,
    // A text the person is typing stays as typed until the device has answered it.
    textOf(hwnd, c) {
      const t = typing.get(`${hwnd}:${c.id}`);
      return t ? t.text : c.text;
    },
    typed(hwnd, id, text) {
      const k = `${hwnd}:${id}`;
      const t = typing.get(k) || { text, pending: 0 };
      t.text = text;
      t.pending += 1;
      typing.set(k, t);
      command("type", hwnd, id, text).then(() => {
        t.pending -= 1;
        if (t.pending === 0 && typing.get(k) === t) typing.delete(k);
      });
    },
    focused(hwnd, id) {
      focus = { hwnd, id };
    },
    // A key of the keyboard: `change(text, start, end)` gives the new text and caret.
    edit(change) {
      const node = editNode(focus);
      if (!node || node.readOnly || node.disabled) return report("keyboard: tap an edit box first");
      const inFocus = node === document.activeElement;
      const start = inFocus ? node.selectionStart : node.value.length;
      const end = inFocus ? node.selectionEnd : node.value.length;
      const [text, caret] = change(node.value, start, end);
      node.value = text;
      node.focus();
      node.setSelectionRange(caret, caret);
      input.typed(focus.hwnd, focus.id, text);
    },
    enter() {
      const node = focus && editNode(focus);
      if (node && !node.disabled) command("key", focus.hwnd, "enter");
      else key("enter");
    },
    redraw,
    comboOpen: (key) => openCombo === key,
    toggleCombo(key) {
      openCombo = openCombo === key ? null : key;
      redraw();
    },
  };

  // The icon ("hwnd:uid") at a point of the page, also under the shade of a menu.
  function iconAt(x, y) {
    for (const node of root.querySelectorAll("[data-icon]")) {
      const r = node.getBoundingClientRect();
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return node.dataset.icon;
    }
    return null;
  }

  function secondTapDue(name) {
    return lastTap !== null && lastTap.icon === name && performance.now() - lastTap.at <= DOUBLE_TAP_MS;
  }

  // The first tap is given at once, so the program hears the pen go down without
  // a wait; a second one soon after on the same icon is given as the double tap's
  // second half, which the device hands over once the program has taken the first
  // (closing the menu the first opened), as the platform's down, up, double click, up.
  function tapIcon(name) {
    const [hwnd, uid] = name.split(":");
    if (secondTapDue(name)) {
      lastTap = null;  // a third tap is a tap again
      return command("dbltap", hwnd, uid, "--second");
    }
    lastTap = { icon: name, at: performance.now() };
    return command("tap", hwnd, uid);
  }

  // Any other tap between two on an icon makes them two taps.
  document.addEventListener("pointerdown", (event) => {
    if (lastTap && iconAt(event.clientX, event.clientY) !== lastTap.icon) lastTap = null;
  }, true);

  async function toggleStart() {
    if (startList) {
      startList = null;
      return redraw();
    }
    const reply = await command("programs");
    if (reply.status !== 0) return;
    startList = reply.output.split("\n").filter(Boolean);
    redraw();
  }

  // The window in front: what the device's keys and the taskbar's × act on.
  function front() {
    return state.windows.find((w) => w.visible);
  }

  // The topmost window that has no close button of its own gets one on the taskbar.
  // It closes that window only while it is in front: under a box or the help
  // viewer it is drawn disabled, and what is in front is closed by its own ×.
  function captionless() {
    return state.windows.find((w) => w.visible && !Windows.hasCaption(w) && w.kind !== "picker" && w.kind !== "viewer");
  }

  function taskbar(width, height) {
    const bar = el("div", "taskbar", { "data-keyed": "taskbar" });
    place(bar, 0, height - TASKBAR, width, TASKBAR);
    const start = el("button", "start", { type: "button", "data-start": "", "aria-expanded": String(Boolean(startList)) });
    start.textContent = "Start";
    on(start, "click", toggleStart);
    bar.append(start);
    const bare = captionless();
    if (bare) {
      const usable = bare.enabled && bare === front();
      const close = el("button", "close", { type: "button", "data-close": bare.hwnd, title: `Close ${bare.text}` });
      close.textContent = "×";
      close.disabled = !usable;
      on(close, "click", () => {
        if (usable) command("close", bare.hwnd);
      });
      bar.append(close);
    }
    const tray = el("div", "tray");
    for (const icon of state.icons) {
      const button = el("button", "icon", { type: "button", "data-icon": `${icon.hwnd}:${icon.uid}`, title: icon.tip || "" });
      if (icon.picture) button.append(el("img", "", { src: icon.picture, alt: icon.tip || "icon", draggable: "false" }));
      on(button, "click", () => tapIcon(`${icon.hwnd}:${icon.uid}`));
      tray.append(button);
    }
    if (state.sip) {
      const sip = el("button", "sip", { type: "button", "data-sip": "", "aria-pressed": String(state.sip.on), title: "Keyboard" });
      sip.textContent = "⌨";
      on(sip, "click", () => command("sip", state.sip.on ? "off" : "on"));
      tray.append(sip);
    }
    bar.append(tray);
    return bar;
  }

  function programName(path) {
    return path.replace(/^.*\\/, "").replace(/\.[^.]*$/, "");
  }

  function startMenu(width, height) {
    const shade = el("div", "shade", { "data-keyed": "start-shade" });
    place(shade, 0, 0, width, height - TASKBAR);
    on(shade, "click", toggleStart);
    const list = el("div", "start-list", { role: "menu", "data-keyed": "start-list" });
    list.style.bottom = `${TASKBAR}px`;
    for (const path of startList) {
      const item = el("button", "item", { type: "button", role: "menuitem", "data-program": path, title: path });
      item.textContent = programName(path);
      on(item, "click", () => {
        startList = null;
        redraw();
        command("open", path);
      });
      list.append(item);
    }
    if (startList.length === 0) list.append(Object.assign(el("div", "empty"), { textContent: "No programs" }));
    return [shade, list];
  }

  function popupMenu(menu, width, height) {
    const shade = el("div", "shade", { "data-keyed": "menu-shade" });
    place(shade, 0, 0, width, height);
    // The menu a tap opened covers its icon: a second tap there soon after is the
    // double tap's, not a tap beside the menu.
    on(shade, "click", (event) => {
      const icon = iconAt(event.clientX, event.clientY);
      if (icon && secondTapDue(icon)) return tapIcon(icon);
      command("menu", "dismiss");
    });
    const box = el("div", "menu", { role: "menu", "data-menu": menu.owner, "data-keyed": "menu" });
    place(box, menu.x, menu.y, menu.width, menu.height);
    for (const item of menu.items) {
      if (item.separator) {
        box.append(el("div", "separator", { role: "separator" }));
        continue;
      }
      const button = el("button", "item", { type: "button", role: "menuitem", "data-menu-item": item.id });
      button.textContent = item.text.replace(/&(&?)/g, "$1").replace(/\t.*$/, "");
      on(button, "click", () => command("menu", item.id));
      box.append(button);
    }
    return [shade, box];
  }

  // The layers bottom first, each stacked by its place: patched in place, none is
  // moved when the order changes.
  function redraw() {
    if (!state) return;
    const { width, height } = state.screen;
    Zoom.size(width, height);
    const layers = [];
    // state.windows is topmost first; the bottom one is drawn first.
    const work = { width, height: height - TASKBAR };
    for (const w of [...state.windows].reverse()) if (w.visible) layers.push(Windows.draw(w, input, work));
    if (state.sip && state.sip.on) layers.push(Keyboard.draw(state.sip.rect, input));
    layers.push(taskbar(width, height));
    if (startList) layers.push(...startMenu(width, height));
    if (state.menu) layers.push(...popupMenu(state.menu, width, height));
    layers.forEach((layer, i) => (layer.style.zIndex = String(i)));
    Patch.children(root, layers);
  }

  function render(next) {
    const menuBefore = state && state.menu;
    state = next;
    redraw();
    // A menu that opens below what a scrolled screen shows (zoom.js) is scrolled to.
    const menu = state.menu && root.querySelector("[data-menu]");
    if (menu && JSON.stringify(state.menu) !== JSON.stringify(menuBefore)) menu.scrollIntoView({ block: "nearest", inline: "nearest" });
  }

  // A device's key, "esc" or "enter": Esc dismisses an open menu or Start's list;
  // else the key goes to the window `target` is in, or to the one in front (a box
  // takes Enter as its default button, Esc as its close).
  function key(name, target) {
    if (!state) return;
    if (name === "esc" && state.menu) return command("menu", "dismiss");
    if (name === "esc" && startList) return toggleStart();
    const inWindow = target && target.closest && target.closest("[data-window]");
    const to = inWindow ? state.windows.find((w) => String(w.hwnd) === inWindow.dataset.window) : front();
    if (to && to.enabled) command("key", to.hwnd, name);
  }

  // Every tap, key and edit on the screen, listened for once; none reaches a
  // disabled window.
  Patch.listen(root, ["click", "mousedown", "input", "focusin"], (node) => node.getAttribute?.("aria-disabled") === "true");

  return {
    render,
    key,
    onReport(f) { report = f; },
    get state() { return state; },
  };
})();
