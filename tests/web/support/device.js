// A real tavro-device for a browser test: its own root and socket in a temporary
// folder, its web screen on a free port (--web 0), the address read from what it
// prints. `ctl` drives it as a script would, beside the browser.
"use strict";

const { spawn, execFile } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const readline = require("node:readline");

// The build's programs: TAVRO_BIN_DIR, or the plain build of this checkout.
const binDir = process.env.TAVRO_BIN_DIR || path.resolve(__dirname, "../../../build/bin");
const deviceProgram = path.join(binDir, "tavro-device");

class TestDevice {
  // Boots a device; resolves once it prints its web address.
  static async boot(extra = []) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tavro-web-"));
    const device = new TestDevice(dir);
    await device.start(["--web", "0", ...extra]);
    return device;
  }

  // Starts the device on its folder; resolves once it prints its web address.
  async start(extra) {
    this.process = spawn(deviceProgram, ["--socket", this.socket, "--root", this.root, ...extra], {
      stdio: ["ignore", "pipe", "pipe"],
    });
    const process = this.process;
    process.stderr.on("data", (chunk) => (this.log += chunk));
    const lines = readline.createInterface({ input: process.stdout });
    this.address = await new Promise((resolve, reject) => {
      lines.on("line", (line) => {
        if (/^http:\/\/127\.0\.0\.1:\d+\/\?token=[0-9a-f]{32}$/.test(line)) resolve(line);
      });
      process.on("exit", (code) => reject(new Error(`tavro-device ended (${code}): ${this.log}`)));
    });
    const url = new URL(this.address);
    this.origin = url.origin;
    this.port = Number(url.port);
    this.token = url.searchParams.get("token");
  }

  // Stops the device as Ctrl-C would and starts it again on the same folder,
  // socket and port, with `extra`; it must have ended cleanly.
  async restart(extra = []) {
    await this.end();
    await this.start(["--web", String(this.port), ...extra]);
  }

  constructor(dir) {
    this.dir = dir;
    this.socket = path.join(dir, "device.sock");
    this.root = path.join(dir, "root");
    this.log = "";
  }

  // `tavro-device ctl WORDS...`; resolves to {status, out, err}.
  run(...words) {
    return new Promise((resolve) => {
      execFile(deviceProgram, ["ctl", "--socket", this.socket, ...words], (error, out, err) =>
        resolve({ status: error ? error.code ?? 1 : 0, out, err }),
      );
    });
  }

  // ctl that must succeed; resolves to its output.
  async ctl(...words) {
    const r = await this.run(...words);
    if (r.status !== 0) throw new Error(`ctl ${words.join(" ")}: ${r.err}\ndevice log:\n${this.log}`);
    return r.out;
  }

  async state() {
    return JSON.parse(await this.ctl("state"));
  }

  // A program of the build, run against this device to its end.
  runProgram(program, args) {
    return new Promise((resolve) => {
      execFile(path.join(binDir, program), args, (error, out, err) =>
        resolve({ status: error ? error.code ?? 1 : 0, out, err }),
      );
    });
  }

  // Stops the device as Ctrl-C would; it must end cleanly (under the sanitizers,
  // with nothing found).
  async stop() {
    try {
      await this.end();
    } finally {
      fs.rmSync(this.dir, { recursive: true, force: true });
    }
  }

  async end() {
    if (this.process.exitCode === null && this.process.signalCode === null) {
      const ended = new Promise((resolve) => this.process.once("exit", resolve));
      this.process.kill("SIGTERM");
      await ended;
    }
    if (this.process.exitCode !== 0)
      throw new Error(`tavro-device ended with ${this.process.exitCode ?? this.process.signalCode}:\n${this.log}`);
  }
}

module.exports = { TestDevice, binDir };
