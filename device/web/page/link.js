// The page's one link to the device: a WebSocket to the address the page came
// from, with its token, opened again while the device is away (it keeps its
// token, so a page outlives its restart) until the device refuses the token. The device pushes its state on every change (or, when
// only the journal grew, the journal's number alone) and its console's lines; commands go
// out as {id, command: [words]}, as `tavro-device ctl` gives them, and each
// answer comes back as a reply with the same id.
"use strict";

const Link = (() => {
  const token = new URLSearchParams(location.search).get("token") || "";
  const waiting = new Map();  // id -> resolve of the command's promise
  let socket = null;
  let nextId = 1;
  const handlers = { state: () => {}, status: () => {}, notice: () => {} };

  function connect() {
    socket = new WebSocket(`ws://${location.host}/?token=${encodeURIComponent(token)}`);
    socket.onopen = () => handlers.status("connected");
    socket.onmessage = (event) => {
      const message = JSON.parse(event.data);
      if (message.type === "state" || message.type === "journal") return handlers.state(message);
      if (message.type === "notice") return handlers.notice(message);
      const resolve = waiting.get(message.id);
      waiting.delete(message.id);
      if (resolve) resolve(message);
    };
    socket.onclose = async () => {
      for (const resolve of waiting.values()) resolve({ status: 1, output: "", error: "the device is gone" });
      waiting.clear();
      // The same device may come back (started again, or a machine that slept)
      // with the token it keeps; one that refuses this page's token will not
      // take it later, and the page stops trying.
      if (await refused()) return handlers.status("refused");
      handlers.status("closed");
      setTimeout(connect, 2000);
    };
  }

  // Whether the device answers, and refuses this page's token: a WebSocket that
  // closes does not say why, a request does (403).
  async function refused() {
    try {
      const answer = await fetch(`/?token=${encodeURIComponent(token)}`, { cache: "no-store" });
      return answer.status === 403;
    } catch {
      return false;  // no answer: the device is not there now
    }
  }

  // Gives a command; resolves to its reply {status, output, error}.
  function command(...words) {
    return new Promise((resolve) => {
      if (!socket || socket.readyState !== WebSocket.OPEN)
        return resolve({ status: 1, output: "", error: "not connected to the device" });
      const id = nextId++;
      waiting.set(id, resolve);
      socket.send(JSON.stringify({ id, command: words.map(String) }));
    });
  }

  return {
    connect,
    command,
    onState(f) { handlers.state = f; },
    onStatus(f) { handlers.status = f; },
    onNotice(f) { handlers.notice = f; },
  };
})();
