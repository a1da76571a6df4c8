// The top-level windows as the device's state describes them, each drawn by a
// function of its state alone (a window, a control): dialogs with every
// control drawn at its rect and lettered in its font, message boxes with their buttons, a program's own
// windows (Calc), and the setup's file picker and help viewer. Everything a
// person can tap carries a data attribute naming what the device calls it. A
// disabled window (an owner while its box, picker or dialog is open) is drawn
// greyed with its buttons disabled, and ignores every tap and key on it.
// Texts come from programs: they are set as text, never as markup. Each drawing
// is patched onto the live page (patch.js), keyed by window and control.
"use strict";

const Windows = (() => {
  const { on } = Patch;
  const WS_CAPTION = 0x00c00000;
  const ES_CENTER = 0x1, ES_RIGHT = 0x2, ES_MULTILINE = 0x4, ES_PASSWORD = 0x20, ES_READONLY = 0x800;
  const SS_CENTER = 0x1, SS_RIGHT = 0x2;
  const BST_CHECKED = 1, BST_INDETERMINATE = 2;
  const CAPTION = 16;  // the caption bar's height, in screen pixels

  function el(tag, className, attributes = {}) {
    const node = document.createElement(tag);
    if (className) node.className = className;
    for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
    return node;
  }

  function place(node, x, y, width, height) {
    node.style.left = `${x}px`;
    node.style.top = `${y}px`;
    node.style.width = `${width}px`;
    node.style.height = `${height}px`;
  }

  // A control's text as it is shown: "&" marks the next letter as the mnemonic,
  // "&&" is an ampersand.
  function shown(text) {
    return (text || "").replace(/&(&?)/g, "$1");
  }

  function align(node, style, center, right) {
    node.style.textAlign = style & right ? "right" : style & center ? "center" : "left";
  }

  function hasCaption(w) {
    return w.kind === "messagebox" || (w.style & WS_CAPTION) === WS_CAPTION;
  }

  const BS_TYPEMASK = 0xf, BS_DEFPUSHBUTTON = 0x1;
  const WS_BORDER = 0x00800000, WS_VSCROLL = 0x00200000, WS_EX_CLIENTEDGE = 0x200;
  const SS_TYPEMASK = 0x1f, SS_ICON = 0x3, SBS_VERT = 0x1, CBS_TYPEMASK = 0x3, CBS_SIMPLE = 0x1;
  // Static styles drawn as shapes: filled rectangles, frames and etched lines.
  const kStaticShapes = { 4: "blackrect", 5: "grayrect", 6: "whiterect", 7: "blackframe", 8: "grayframe",
    9: "whiteframe", 0x10: "etchedhorz", 0x11: "etchedvert", 0x12: "etchedframe" };

  function pushButton(win, c, input) {
    const isDefault = (c.style & BS_TYPEMASK) === BS_DEFPUSHBUTTON;
    const node = el("button", `control button${isDefault ? " default" : ""}`, { type: "button" });
    node.append(label(c.text));
    on(node, "click", () => input.command("button", win.hwnd, c.id));
    return node;
  }

  // A control's text in a span of its own, so that the tests and a person can see
  // whether it fits.
  function label(text) {
    const span = el("span", "label");
    span.textContent = shown(text);
    return span;
  }

  // Check boxes show a check mark, a 3-state box's third state a grey one; radio
  // buttons a dot.
  function checkBox(win, c, input) {
    const state = c.checked === BST_CHECKED ? "true" : c.checked === BST_INDETERMINATE ? "mixed" : "false";
    const node = el("button", `control check ${c.kind}`, {
      type: "button",
      role: c.kind === "radio" ? "radio" : "checkbox",
      "aria-checked": state,
    });
    node.append(el("span", "mark"), label(c.text));
    on(node, "click", () => input.command("button", win.hwnd, c.id));
    return node;
  }

  function groupBox(win, c) {
    const node = el("div", "control groupbox");
    if (c.text) node.append(Object.assign(label(c.text), { className: "label legend" }));
    return node;
  }

  function staticControl(win, c) {
    const type = c.style & SS_TYPEMASK;
    if (type === SS_ICON) {
      const node = el("div", "control static icon");
      if (c.picture) node.append(el("img", "", { src: c.picture, alt: "", draggable: "false" }));
      return node;
    }
    if (kStaticShapes[type]) return el("div", `control static shape ${kStaticShapes[type]}`);
    const node = el("div", "control static");
    node.append(label(c.text));
    align(node, c.style, SS_CENTER, SS_RIGHT);
    return node;
  }

  function bordered(node, c) {
    if ((c.style & WS_BORDER) || (c.exStyle & WS_EX_CLIENTEDGE)) node.classList.add("bordered");
    return node;
  }

  // What a person types goes to the device as `type`, the whole text each time.
  function editBox(win, c, input) {
    const multiline = c.style & ES_MULTILINE;
    const node = el(multiline ? "textarea" : "input", "control edit", { spellcheck: "false", autocomplete: "off" });
    if (!multiline) node.type = c.style & ES_PASSWORD ? "password" : "text";
    if (multiline) node.classList.add(c.style & WS_VSCROLL ? "vscroll" : "noscroll");
    node.value = input.textOf(win.hwnd, c);
    node.readOnly = Boolean(c.style & ES_READONLY);
    align(node, c.style, ES_CENTER, ES_RIGHT);
    on(node, "input", (event, live) => input.typed(win.hwnd, c.id, live.value));
    on(node, "focusin", () => input.focused(win.hwnd, c.id));
    return bordered(node, c);
  }

  // The rows, each a tap to select it; the scroll position survives a redraw.
  function rows(win, c, input, className, onPick) {
    const node = el("div", className, { role: "listbox" });
    c.items.forEach((item, row) => {
      const line = el("div", row === c.selected ? "row selected" : "row", {
        role: "option",
        "data-row": row,
        "aria-selected": row === c.selected ? "true" : "false",
      });
      line.textContent = item;
      on(line, "click", () => {
        if (c.enabled && win.enabled) onPick(row);
      });
      node.append(line);
    });
    return node;
  }

  function listBox(win, c, input) {
    const node = rows(win, c, input, "control listbox", (row) => input.command("select", win.hwnd, c.id, row));
    return bordered(node, c);
  }

  // One line tall, its list a popup below it (drop-down and drop-down list), or
  // always shown under its field (simple).
  function comboBox(win, c, input) {
    const simple = (c.style & CBS_TYPEMASK) === CBS_SIMPLE;
    const node = el("div", `control combobox${simple ? " simple" : ""}`);
    const field = el("div", "field");
    field.append(label(c.selected >= 0 ? c.items[c.selected] : c.text));
    node.append(field);
    const key = `${win.hwnd}:${c.id}`;
    if (!simple) {
      const arrow = el("button", "arrow", { type: "button", "aria-label": "Open", "data-combo": key });
      arrow.textContent = "▾";
      on(arrow, "click", () => input.toggleCombo(key));
      node.append(arrow);
    }
    if (simple || input.comboOpen(key)) {
      const list = rows(win, c, input, "list", (row) => {
        input.toggleCombo(null);
        input.command("select", win.hwnd, c.id, row);
      });
      const [, , width, height] = c.rect;
      const listHeight = Math.max(0, (c.dropHeight || 0) - height);
      place(list, 0, height, width, listHeight);
      node.append(list);
      if (!simple) node.classList.add("open");
    }
    return node;
  }

  function scrollBar(win, c) {
    const vertical = c.style & SBS_VERT;
    const node = el("div", `control scrollbar ${vertical ? "vertical" : "horizontal"}`);
    node.append(el("span", "arrow back"), el("span", "track"), el("span", "arrow forward"));
    return node;
  }

  // A control of a class the device does not know: a box naming its class, its text inside.
  function other(win, c) {
    const node = el("div", "control other", { title: c.class || c.kind });
    const name = el("span", "class");
    name.textContent = c.class || c.kind;
    node.append(name);
    if (c.text) node.append(label(c.text));
    return node;
  }

  // How each kind of control that `state` shows is drawn.
  const kControlDrawers = {
    button: pushButton,
    checkbox: checkBox,
    radio: checkBox,
    groupbox: groupBox,
    static: staticControl,
    edit: editBox,
    listbox: listBox,
    combobox: comboBox,
    scrollbar: scrollBar,
  };

  // One control from its state: its node, placed at its rect in its parent's client area.
  function drawControl(win, c, input) {
    const node = (kControlDrawers[c.kind] || other)(win, c, input);
    node.dataset.control = c.id;
    node.dataset.keyed = c.hwnd;
    place(node, ...c.rect);
    if ("disabled" in node) node.disabled = !c.enabled || !win.enabled;
    if (!c.enabled || !win.enabled) node.classList.add("disabled");
    return node;
  }

  function drawControls(win, controls, input, into) {
    for (const c of controls || []) {
      if (!c.visible) continue;
      const node = drawControl(win, c, input);
      into.append(node);
      if (c.controls) drawControls(win, c.controls, input, node);
    }
  }

  function captionBar(w, input) {
    const bar = el("div", "caption");
    const title = el("span", "title");
    title.textContent = w.text;
    const close = el("button", "close", { type: "button", "data-close": w.hwnd, "aria-label": "Close" });
    close.textContent = "×";
    close.disabled = !w.enabled;
    on(close, "click", () => input.command("close", w.hwnd));
    bar.append(title, close);
    return bar;
  }

  function messageBody(w, input) {
    const body = el("div", "body");
    const text = el("p", "text");
    text.textContent = (w.body || "").replace(/\r/g, "");
    const buttons = el("div", "buttons");
    for (const b of w.buttons || []) {
      const button = el("button", "button", { type: "button", "data-control": b.id });
      button.textContent = b.text;
      button.disabled = !w.enabled;
      on(button, "click", () => input.command("button", w.hwnd, b.id));
      buttons.append(button);
    }
    body.append(text, buttons);
    return body;
  }

  // The file picker: its folder, its filter and what the folder holds, folders
  // first. A tap on a folder enters it, ".." goes up, a tap on a file picks it,
  // Cancel answers that nothing was picked; each is the device's `pick` command.
  function pickerBody(w, input) {
    const picker = w.picker || {};
    const body = el("div", "picker");
    const where = el("div", "folder");
    const filter = picker.filter ? `${picker.filter.description} (${picker.filter.pattern})` : "";
    where.textContent = [picker.folder, filter].filter(Boolean).join("  ");
    const list = el("div", "entries", { role: "listbox" });
    const entries = picker.folder && picker.folder !== "\\" ? [{ name: "..", folder: true }] : [];
    for (const entry of entries.concat(picker.entries || [])) {
      const line = el("div", `row${entry.folder ? " subfolder" : ""}`, { role: "option", "data-entry": entry.name });
      line.textContent = entry.folder ? `${entry.name}\\` : entry.name;
      on(line, "click", () => input.command("pick", entry.name));
      list.append(line);
    }
    const cancel = el("button", "button", { type: "button", "data-control": "cancel" });
    cancel.textContent = "Cancel";
    cancel.disabled = !w.enabled;
    on(cancel, "click", () => input.command("pick", "cancel"));
    body.append(where, list, cancel);
    return body;
  }

  // The help viewer: the page's blocks as text (headings, paragraphs, list items),
  // as the device read them; nothing of the page runs and no link is followed.
  const kBlockTags = { h1: "h1", h2: "h2", h3: "h3", h4: "h4", h5: "h5", h6: "h6", li: "li", p: "p" };
  function viewerBody(w) {
    const body = el("div", "viewer");
    for (const block of w.page || []) {
      const node = el(kBlockTags[block.kind] || "p", "block");
      node.textContent = block.text;
      body.append(node);
    }
    return body;
  }

  // A disabled window takes no input: the screen's one listener refuses a tap or a
  // key anywhere on a node marked so, before it reaches what it was for.
  function refuseInput(node) {
    node.classList.add("disabled");
    node.setAttribute("aria-disabled", "true");
  }

  // One top-level window from its state. Its rect is its client area and its
  // frame (caption and border) lies around it, as the device worked them out. A
  // window reaching past the screen is drawn to the screen's edge, its caption and
  // close button on the screen, and its client area scrolls within.
  function draw(w, input, screen) {
    const node = el("div", `window ${w.kind}${w.active ? " active" : ""}`, { "data-window": w.hwnd, "data-keyed": `window ${w.hwnd}` });
    const [x, y, width, height] = w.rect;
    const [fx, fy, fw, fh] = w.frame || w.rect;
    const border = x - fx;
    const caption = y - fy - border;
    const shownWidth = Math.max(0, Math.min(fw, screen.width - fx));
    const shownHeight = Math.max(0, Math.min(fh, screen.height - fy));
    place(node, fx, fy, shownWidth, shownHeight);
    node.style.borderWidth = `${border}px`;
    if (w.font) {
      node.style.fontFamily = `"${w.font.face}", "Droid Sans Fallback", sans-serif`;
      node.style.fontSize = `${w.font.size}px`;
      node.style.lineHeight = "normal";
    }
    if (caption > 0) {
      const bar = captionBar(w, input);
      bar.style.height = `${caption}px`;
      node.append(bar);
    }
    const pane = el("div", "pane");
    place(pane, 0, caption, shownWidth - 2 * border, shownHeight - caption - 2 * border);
    const client = el("div", "client");
    place(client, 0, 0, width, height);
    if (w.kind === "messagebox") client.append(messageBody(w, input));
    if (w.kind === "picker") client.append(pickerBody(w, input));
    if (w.kind === "viewer") client.append(viewerBody(w));
    drawControls(w, w.controls, input, client);
    pane.append(client);
    node.append(pane);
    if (!w.enabled) refuseInput(node);
    return node;
  }

  return { draw, hasCaption, el, place };
})();
