// The live journal beside the screen: every call that reaches the device and every
// message it hands to a window, fetched with `journal --since N` whenever the
// device says it has more. A person filters it by program and by call, pauses it
// (nothing is fetched until it goes on) and hides it (which pauses it too).
"use strict";

const Journal = (() => {
  const KEPT = 2000;     // entries the page keeps; older ones leave the list
  const FIRST = 500;     // entries fetched when the page opens or catches up
  const panel = document.getElementById("journal");
  const list = document.getElementById("journal-entries");
  const programFilter = document.getElementById("journal-program");
  const callFilter = document.getElementById("journal-call");
  const pauseButton = document.getElementById("journal-pause");
  const hideButton = document.getElementById("journal-hide");
  const showButton = document.getElementById("journal-show");

  let entries = [];
  let last = 0;          // the newest entry the page has
  let newest = 0;        // the newest entry the device has
  let fetching = false;
  let paused = false;
  const programs = new Map();  // pid -> program's device path, as seen
  const calls = new Set();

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

  function row(e) {
    const item = document.createElement("li");
    item.dataset.seq = e.seq;
    item.dataset.call = e.call;
    const parts = [
      ["seq", `#${e.seq}`],
      ["who", programOf(e.pid)],
      ["call", e.call],
      ["args", JSON.stringify(e.args)],
      ["result", e.result === null ? "…" : `→ ${JSON.stringify(e.result)}`],
    ];
    for (const [name, text] of parts) {
      const span = document.createElement("span");
      span.className = name;
      span.textContent = text;
      item.append(span);
    }
    return item;
  }

  function draw() {
    const atEnd = list.scrollTop + list.clientHeight >= list.scrollHeight - 4;
    const pid = programFilter.value, call = callFilter.value;
    const shown = entries.filter((e) => (pid === "" || String(e.pid) === pid) && (call === "" || e.call === call));
    list.replaceChildren(...shown.map(row));
    if (atEnd) list.scrollTop = list.scrollHeight;
  }

  function take(output) {
    for (const line of output.split("\n")) {
      if (!line) continue;
      const e = JSON.parse(line);
      if (e.seq <= last) continue;
      last = e.seq;
      entries.push(e);
      if (e.call === "start" && e.args && e.args.program) programs.set(e.pid, e.args.program);
      if (!calls.has(e.call)) {
        calls.add(e.call);
        addOption(callFilter, e.call, e.call);
      }
      addOption(programFilter, String(e.pid), programOf(e.pid));
    }
    if (entries.length > KEPT) entries = entries.slice(entries.length - KEPT);
  }

  async function fetchMore() {
    if (fetching || !running() || last >= newest) return;
    fetching = true;
    // Far behind (a new page, or one paused long), it starts again near the end.
    const since = newest - last > KEPT ? newest - FIRST : last;
    const reply = await Link.command("journal", "--since", since);
    fetching = false;
    if (reply.status !== 0) return;
    take(reply.output);
    draw();
    fetchMore();
  }

  // A state from the device: the newest entry it has, and who runs.
  function update(journalSeq, state) {
    for (const p of state.processes) programs.set(p.pid, p.program);
    if (journalSeq < last) {  // a device that was started anew
      entries = [];
      last = 0;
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
    fetchMore();
  }

  pauseButton.addEventListener("click", () => setPaused(!paused));
  hideButton.addEventListener("click", () => setHidden(true));
  showButton.addEventListener("click", () => setHidden(false));
  programFilter.addEventListener("change", draw);
  callFilter.addEventListener("change", draw);

  return { update };
})();
