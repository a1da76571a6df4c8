// The top-level windows as the device's state describes them: dialogs with every
// control drawn at its rect, message boxes with their buttons, a program's own
// windows (Calc), and the setup's file picker and help viewer. Everything a
// person can tap carries a data attribute naming what the device calls it. A
// disabled window (an owner while its box, picker or dialog is open) is drawn
// greyed with its buttons disabled, and ignores every tap and key on it.
// Texts come from programs: they are set as text, never as markup.
"use strict";

const Windows = (() => {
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

  function pushButton(win, c, input) {
    const node = el("button", "control button", { type: "button" });
    node.textContent = shown(c.text);
    node.addEventListener("click", () => input.command("button", win.hwnd, c.id));
    return node;
  }

  function checkBox(win, c, input) {
    const node = el("button", `control check ${c.kind}`, {
      type: "button",
      role: c.kind === "radio" ? "radio" : "checkbox",
      "aria-checked": c.checked === BST_CHECKED ? "true" : c.checked === BST_INDETERMINATE ? "mixed" : "false",
    });
    node.append(el("span", "mark"), document.createTextNode(shown(c.text)));
    node.addEventListener("click", () => input.command("button", win.hwnd, c.id));
    return node;
  }

  function groupBox(win, c) {
    const node = el("div", "control groupbox");
    const legend = el("span", "legend");
    legend.textContent = shown(c.text);
    if (c.text) node.append(legend);
    return node;
  }

  function staticText(win, c) {
    const node = el("div", "control static");
    node.textContent = shown(c.text);
    align(node, c.style, SS_CENTER, SS_RIGHT);
    return node;
  }

  // What a person types goes to the device as `type`, the whole text each time.
  function editBox(win, c, input) {
    const multiline = c.style & ES_MULTILINE;
    const node = el(multiline ? "textarea" : "input", "control edit", { spellcheck: "false", autocomplete: "off" });
    if (!multiline) node.type = c.style & ES_PASSWORD ? "password" : "text";
    node.value = input.textOf(win.hwnd, c);
    node.readOnly = Boolean(c.style & ES_READONLY);
    align(node, c.style, ES_CENTER, ES_RIGHT);
    node.addEventListener("input", () => input.typed(win.hwnd, c.id, node.value));
    node.addEventListener("focus", () => input.focused(win.hwnd, c.id));
    return node;
  }

  function listBox(win, c, input) {
    const node = el("div", "control listbox", { role: "listbox" });
    c.items.forEach((item, row) => {
      const line = el("div", row === c.selected ? "row selected" : "row", {
        role: "option",
        "data-row": row,
        "aria-selected": row === c.selected ? "true" : "false",
      });
      line.textContent = item;
      line.addEventListener("click", () => {
        if (c.enabled && win.enabled) input.command("select", win.hwnd, c.id, row);
      });
      node.append(line);
    });
    return node;
  }

  // The device keeps no input for a combo box: it shows its text.
  function comboBox(win, c) {
    const node = el("div", "control combobox");
    node.textContent = c.selected >= 0 ? c.items[c.selected] : c.text;
    return node;
  }

  function other(win, c) {
    const node = el("div", "control other");
    node.textContent = c.text || c.kind;
    return node;
  }

  // How each kind of control that `state` shows is drawn.
  const kControlDrawers = {
    button: pushButton,
    checkbox: checkBox,
    radio: checkBox,
    groupbox: groupBox,
    static: staticText,
    edit: editBox,
    listbox: listBox,
    combobox: comboBox,
  };

  function drawControl(win, c, input) {
    const node = (kControlDrawers[c.kind] || other)(win, c, input);
    node.dataset.control = c.id;
    place(node, ...c.rect);
    if ("disabled" in node) node.disabled = !c.enabled || !win.enabled;
    else if (!c.enabled || !win.enabled) node.classList.add("disabled");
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
    close.addEventListener("click", () => input.command("close", w.hwnd));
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
      button.addEventListener("click", () => input.command("button", w.hwnd, b.id));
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
      line.addEventListener("click", () => input.command("pick", entry.name));
      list.append(line);
    }
    const cancel = el("button", "button", { type: "button", "data-control": "cancel" });
    cancel.textContent = "Cancel";
    cancel.disabled = !w.enabled;
    cancel.addEventListener("click", () => input.command("pick", "cancel"));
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

  // A disabled window takes no input: a tap or a key anywhere on it stops before it
  // reaches what it was for.
  function refuseInput(node) {
    node.classList.add("disabled");
    node.setAttribute("aria-disabled", "true");
    for (const type of ["click", "dblclick", "input", "keydown"])
      node.addEventListener(type, (event) => {
        event.stopPropagation();
        event.preventDefault();
      }, true);
  }

  // One top-level window; its rect is its client area, and a caption bar, where
  // it has one, sits above it (kept on the screen).
  function draw(w, input) {
    const node = el("div", `window ${w.kind}${w.active ? " active" : ""}`, { "data-window": w.hwnd });
    const [x, y, width, height] = w.rect;
    if (w.kind === "messagebox") {
      place(node, x, y, width, height);
      node.append(captionBar(w, input), messageBody(w, input));
      if (!w.enabled) refuseInput(node);
      return node;
    }
    const caption = hasCaption(w) || w.kind === "picker" || w.kind === "viewer";
    const top = caption ? Math.max(0, y - CAPTION) : y;
    place(node, x, top, width, height + (caption ? y - top : 0));
    if (caption) node.append(captionBar(w, input));
    const client = el("div", "client");
    client.style.top = `${caption ? y - top : 0}px`;
    client.style.height = `${height}px`;
    if (w.kind === "picker") client.append(pickerBody(w, input));
    if (w.kind === "viewer") client.append(viewerBody(w));
    drawControls(w, w.controls, input, client);
    node.append(client);
    if (!w.enabled) refuseInput(node);
    return node;
  }

  return { draw, hasCaption, el, place };
})();
