// The live journal beside the screen: every call that reaches the device and every
// message it hands to a window. A person filters it by program and by call, pauses
// it (nothing is fetched until it goes on), hides it (which pauses it too), and
// taps an entry to read it whole (its arguments and result laid out, with a copy
// button). However long it grows, only the rows in view are drawn: the list is as
// tall as all its rows (each of one height) and a row is placed at its own
// height in it, new entries are appended to what is shown, and the rows in view
// are patched as the list scrolls. Columns are as wide as their widest text.
"use strict";

const Journal = (() => {
  const KEPT = 20000;    // entries the page keeps; older ones leave the list
  const FIRST = 500;     // entries fetched when the page opens or catches up
  const ROW = 18;        // a row's height in CSS pixels (.journal li)
  const AROUND = 10;     // rows drawn beyond each edge of the view
  const panel = document.getElementById("journal");
  const view = document.getElementById("journal-view");  // what scrolls
  const list = document.getElementById("journal-entries");
  const programFilter = document.getElementById("journal-program");
  const callFilter = document.getElementById("journal-call");
  const pauseButton = document.getElementById("journal-pause");
  const hideButton = document.getElementById("journal-hide");
  const showButton = document.getElementById("journal-show");
  const detail = document.getElementById("journal-entry");

  let entries = [];      // oldest first
  let shown = [];        // the entries that pass the filters, oldest first
  let last = 0;          // the newest entry the page has
  let newest = 0;        // the newest entry the device has
  let fetching = false;
  let paused = false;
  let opened = null;     // the entry read whole
  const programs = new Map();  // pid -> program's device path, as seen
  const calls = new Set();
  const widths = { seq: 0, who: 0, call: 0 };  // in characters of the list's monospace face

  function running() {
    return !paused && !panel.hidden;
  }

  function programOf(pid) {
    if (pid === 0) return "device";
    const program = programs.get(pid);
    return program ? `${program.replace(/^.*\\/, "")} ${pid}` : String(pid);
  }

  function addOption(select, value, label) {
    if ([...select.options].some((o) => o.value === value)) return;
    const option = document.createElement("option");
    option.value = value;
    option.textContent = label;
    select.append(option);
  }

  function passes(e) {
    const pid = programFilter.value, call = callFilter.value;
    return (pid === "" || String(e.pid) === pid) && (call === "" || e.call === call);
  }

  function cells(e) {
    return {
      seq: `#${e.seq}`,
      who: programOf(e.pid),
      call: e.call,
      args: JSON.stringify(e.args),
      result: e.result === null ? "…" : `→ ${JSON.stringify(e.result)}`,
    };
  }

  // Each column as wide as its widest text so far.
  function widen(e) {
    const text = cells(e);
    let grew = false;
    for (const name of Object.keys(widths))
      if (text[name].length > widths[name]) {
        widths[name] = text[name].length;
        grew = true;
      }
    if (grew) for (const [name, width] of Object.entries(widths)) list.style.setProperty(`--${name}`, `${width}ch`);
  }

  function row(e, at) {
    const item = document.createElement("li");
    item.style.top = `${at * ROW}px`;
    item.dataset.seq = e.seq;
    item.dataset.call = e.call;
    item.setAttribute("aria-selected", String(e === opened));
    for (const [name, text] of Object.entries(cells(e))) {
      const span = document.createElement("span");
      span.className = name;
      span.textContent = text;
      item.append(span);
    }
    Patch.on(item, "click", () => open(e));
    return item;
  }

  // The rows in view and a few around them.
  function drawRows() {
    list.style.height = `${shown.length * ROW}px`;
    const from = Math.max(0, Math.floor(view.scrollTop / ROW) - AROUND);
    const to = Math.min(shown.length, Math.ceil((view.scrollTop + view.clientHeight) / ROW) + AROUND);
    Patch.children(list, shown.slice(from, to).map((e, i) => row(e, from + i)));
  }

  function atEnd() {
    return view.scrollTop + view.clientHeight >= view.scrollHeight - ROW / 2;
  }

  function toEnd() {
    list.style.height = `${shown.length * ROW}px`;
    view.scrollTop = view.scrollHeight;
    drawRows();
  }

  // New entries, oldest first: appended to what is shown; a list read at its end
  // stays at its end, one scrolled back stays where it was.
  function append(added) {
    const following = atEnd();
    entries.push(...added);
    for (const e of added) {
      widen(e);
      if (passes(e)) shown.push(e);
    }
    if (entries.length > KEPT) {
      const gone = entries.length - KEPT;
      entries = entries.slice(gone);
      const oldest = entries[0].seq;
      const before = shown.length;
      shown = shown.filter((e) => e.seq >= oldest);
      if (!following) view.scrollTop -= (before - shown.length) * ROW;
    }
    if (following) toEnd();
    else drawRows();
  }

  function refilter() {
    shown = entries.filter(passes);
    toEnd();
  }

  // An entry read whole: every argument on a line of its own, and the result.
  function open(e) {
    opened = e;
    const lines = [`#${e.seq}  ${programOf(e.pid)}  ${e.call}`];
    for (const [name, value] of Object.entries(e.args || {})) lines.push(`  ${name}: ${JSON.stringify(value, null, 2).replace(/\n/g, "\n  ")}`);
    lines.push(e.result === null ? "→ (not yet answered)" : `→ ${JSON.stringify(e.result, null, 2)}`);
    detail.querySelector("pre").textContent = lines.join("\n");
    detail.dataset.seq = e.seq;
    detail.hidden = false;
    drawRows();
  }

  function closeEntry() {
    opened = null;
    detail.hidden = true;
    drawRows();
  }

  // The entry as the device journals it: one line of JSON.
  async function copyEntry() {
    if (!opened) return;
    const text = JSON.stringify(opened);
    const button = detail.querySelector("[data-copy]");
    try {
      await navigator.clipboard.writeText(text);
      button.textContent = "Copied";
    } catch {
      button.textContent = "Copy failed";
    }
    setTimeout(() => (button.textContent = "Copy"), 1500);
  }

  // Entries as `journal` prints them, one JSON object a line.
  function take(output) {
    const added = [];
    for (const line of output.split("\n")) {
      if (!line) continue;
      const e = JSON.parse(line);
      if (e.seq <= last) continue;
      last = e.seq;
      added.push(e);
      if (e.call === "start" && e.args && e.args.program) programs.set(e.pid, e.args.program);
      if (!calls.has(e.call)) {
        calls.add(e.call);
        addOption(callFilter, e.call, e.call);
      }
      addOption(programFilter, String(e.pid), programOf(e.pid));
    }
    if (added.length) append(added);
  }

  // How new entries reach the page: the one place that asks the device for them.
  async function fetchMore() {
    if (fetching || !running() || last >= newest) return;
    fetching = true;
    // Far behind (a new page, or one paused long), it starts again near the end.
    const since = newest - last > KEPT ? newest - FIRST : last;
    const reply = await Link.command("journal", "--since", since);
    fetching = false;
    if (reply.status !== 0) return;
    take(reply.output);
    fetchMore();
  }

  // A state from the device: the newest entry it has, and who runs.
  function update(journalSeq, state) {
    for (const p of state.processes) programs.set(p.pid, p.program);
    if (journalSeq < last) {  // a device that was started anew
      entries = [];
      shown = [];
      last = 0;
      closeEntry();
    }
    newest = journalSeq;
    fetchMore();
  }

  function setPaused(on) {
    paused = on;
    pauseButton.textContent = on ? "Go on" : "Pause";
    pauseButton.setAttribute("aria-pressed", String(on));
    fetchMore();
  }

  function setHidden(hidden) {
    panel.hidden = hidden;
    showButton.hidden = !hidden;
    if (!hidden) drawRows();
    fetchMore();
  }

  pauseButton.addEventListener("click", () => setPaused(!paused));
  hideButton.addEventListener("click", () => setHidden(true));
  showButton.addEventListener("click", () => setHidden(false));
  programFilter.addEventListener("change", refilter);
  callFilter.addEventListener("change", refilter);
  view.addEventListener("scroll", drawRows);
  new ResizeObserver(drawRows).observe(view);
  Patch.listen(list, ["click"], () => false);
  detail.querySelector("[data-copy]").addEventListener("click", copyEntry);
  detail.querySelector("[data-close-entry]").addEventListener("click", closeEntry);

  return { update };
})();
