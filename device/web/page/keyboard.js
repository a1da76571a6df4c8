// The input panel's keyboard, drawn at the panel's rectangle while it is on. Its
// keys type into the edit box that has the focus, through `type`, as a person's
// typing does; taking no focus themselves, they leave the caret where it was.
"use strict";

const Keyboard = (() => {
  // The rows of keys; a key is its character, or a name for one that does more.
  const kRows = [
    ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "="],
    ["q", "w", "e", "r", "t", "y", "u", "i", "o", "p", "[", "]"],
    ["a", "s", "d", "f", "g", "h", "j", "k", "l", ";", "'", "\\"],
    ["shift", "z", "x", "c", "v", "b", "n", "m", ",", ".", "/", "back"],
    ["space", "enter"],
  ];
  const kShifted = {
    "1": "!", "2": "@", "3": "#", "4": "$", "5": "%", "6": "^", "7": "&", "8": "*", "9": "(", "0": ")",
    "-": "_", "=": "+", "[": "{", "]": "}", ";": ":", "'": "\"", "\\": "|", ",": "<", ".": ">", "/": "?",
  };
  const kLabels = { shift: "⇧", back: "⌫", space: " ", enter: "⏎" };
  let shift = false;

  function character(key) {
    if (key === "space") return " ";
    if (key.length !== 1) return null;
    return shift ? kShifted[key] || key.toUpperCase() : key;
  }

  // `input` is the screen's: it knows the edit box in focus and sends what it gets.
  function press(key, input) {
    if (key === "shift") {
      shift = !shift;
      return input.redraw();
    }
    if (key === "enter") return input.enter();
    const c = character(key);
    input.edit((text, start, end) => {
      if (key === "back") return start === end && start > 0 ? [text.slice(0, start - 1) + text.slice(end), start - 1]
                                                             : [text.slice(0, start) + text.slice(end), start];
      return [text.slice(0, start) + c + text.slice(end), start + 1];
    });
    if (shift && c !== null) shift = false;
  }

  // rect: the keyboard's [x, y, w, h] on the screen, as the state gives it.
  function draw(rect, input) {
    const [left, top, width, height] = rect;
    const node = Windows.el("div", "keyboard", { "data-keyboard": "", "data-keyed": "keyboard" });
    Windows.place(node, left, top, width, height);
    for (const row of kRows) {
      const line = Windows.el("div", "keys");
      for (const key of row) {
        const button = Windows.el("button", `key key-${key.length === 1 ? "char" : key}`, {
          type: "button",
          "data-key": key,
          tabindex: "-1",
        });
        button.textContent = kLabels[key] ?? character(key);
        if (key === "shift" && shift) button.classList.add("on");
        // The edit box keeps the focus and its caret.
        Patch.on(button, "mousedown", (event) => event.preventDefault());
        Patch.on(button, "click", () => press(key, input));
        line.append(button);
      }
      node.append(line);
    }
    return node;
  }

  return { draw };
})();
