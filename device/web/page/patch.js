// Updates a part of the page in place. What to show is drawn afresh as detached
// nodes, and `children` makes the live nodes like them: a live node that has a
// counterpart (the same `data-keyed`, or the same tag at the same place among the
// unkeyed) is kept and only what differs in it is changed, so a list's scroll
// position, the focus and caret, text being typed and a press in progress all
// survive a change elsewhere. Listeners are bound once, on a stable root, by
// `listen`; a node names what it does with `on`, and that travels with the patch.
"use strict";

const Patch = (() => {
  function keyOf(node) {
    return node.nodeType === Node.ELEMENT_NODE ? node.getAttribute("data-keyed") : null;
  }

  function alike(a, b) {
    return a.nodeType === b.nodeType && a.nodeName === b.nodeName;
  }

  // The style goes through the node's CSSOM: the page's policy refuses a style
  // set as an attribute.
  function attributes(live, next) {
    for (const { name, value } of [...next.attributes])
      if (name !== "style" && live.getAttribute(name) !== value) live.setAttribute(name, value);
    for (const { name } of [...live.attributes]) if (name !== "style" && !next.hasAttribute(name)) live.removeAttribute(name);
    if (live.style.cssText !== next.style.cssText) live.style.cssText = next.style.cssText;
  }

  // A field's value is no attribute; set only when it differs, keeping the caret
  // of the field in focus.
  function value(live, next) {
    if (live.value === next.value) return;
    const focused = live === document.activeElement;
    const [start, end] = focused ? [live.selectionStart, live.selectionEnd] : [null, null];
    live.value = next.value;
    if (focused && start !== null) live.setSelectionRange(Math.min(start, live.value.length), Math.min(end, live.value.length));
  }

  function patch(live, next) {
    if (live.nodeType !== Node.ELEMENT_NODE) {
      if (live.nodeValue !== next.nodeValue) live.nodeValue = next.nodeValue;
      return;
    }
    attributes(live, next);
    if (live.nodeName === "INPUT" || live.nodeName === "TEXTAREA") value(live, next);
    live.handlers = next.handlers;
    children(live, [...next.childNodes]);
  }

  // Makes `live`'s children the nodes `wanted`, reusing the live ones that match.
  // Children of a parent marked `data-layers` stack by their z-index, so a change
  // of order moves none of them (a moved node loses its scroll position and focus).
  function children(live, wanted) {
    const keyed = new Map();
    const loose = [];
    for (const node of live.childNodes) {
      const key = keyOf(node);
      if (key !== null) keyed.set(key, node);
      else loose.push(node);
    }
    let at = 0;
    const kept = wanted.map((next) => {
      const key = keyOf(next);
      const old = key !== null ? keyed.get(key) : loose[at++];
      if (!old || !alike(old, next)) return next;
      if (key !== null) keyed.delete(key);
      patch(old, next);
      return old;
    });
    const keep = new Set(kept);
    for (const node of [...live.childNodes]) if (!keep.has(node)) node.remove();
    if (live.hasAttribute("data-layers")) {
      for (const node of kept) if (node.parentNode !== live) live.append(node);
      return;
    }
    kept.forEach((node, i) => {
      if (live.childNodes[i] !== node) live.insertBefore(node, live.childNodes[i] || null);
    });
  }

  // What `node` does on an event of `type`: `handler(event, live)`, given the live
  // node it is on (`node` itself may be a drawing patched onto it and gone).
  function on(node, type, handler) {
    node.handlers = { ...node.handlers, [type]: handler };
    return node;
  }

  // Listens on `root` for each of `types`, once: an event goes to the handler of
  // the nearest node that has one for it. Within a node `refused(node)` names, it
  // goes nowhere and does nothing (a disabled window ignores every tap).
  function listen(root, types, refused) {
    for (const type of types)
      root.addEventListener(type, (event) => {
        for (let node = event.target; node && node !== root.parentNode; node = node.parentNode) {
          if (refused(node)) {
            if (event.cancelable) event.preventDefault();
            return;
          }
        }
        for (let node = event.target; node && node !== root.parentNode; node = node.parentNode) {
          const handler = node.handlers && node.handlers[type];
          if (handler) return handler(event, node);
        }
      });
  }

  return { children, on, listen };
})();
