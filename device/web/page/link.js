// The page's one link to the device: a WebSocket to the address the page came
// from, with its token. The device pushes its state on every change (or, when
// only the journal grew, the journal's number alone); commands go
// out as {id, command: [words]}, as `tavro-device ctl` gives them, and each
// answer comes back as a reply with the same id.
"use strict";

const Link = (() => {
  const token = new URLSearchParams(location.search).get("token") || "";
  const waiting = new Map();  // id -> resolve of the command's promise
  let socket = null;
  let nextId = 1;
  const handlers = { state: () => {}, status: () => {} };

  function connect() {
    socket = new WebSocket(`ws://${location.host}/?token=${encodeURIComponent(token)}`);
    socket.onopen = () => handlers.status("connected");
    socket.onmessage = (event) => {
      const message = JSON.parse(event.data);
      if (message.type === "state" || message.type === "journal") return handlers.state(message);
      const resolve = waiting.get(message.id);
      waiting.delete(message.id);
      if (resolve) resolve(message);
    };
    socket.onclose = () => {
      for (const resolve of waiting.values()) resolve({ status: 1, output: "", error: "the device is gone" });
      waiting.clear();
      handlers.status("closed");
      // The same device may come back (a machine that slept); a new boot has a
      // new token and refuses this page.
      setTimeout(connect, 2000);
    };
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
  };
})();
