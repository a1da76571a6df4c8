// Debian's Chromium, found on PATH (or named by CHROMIUM), driven by Playwright.
"use strict";

const { execFileSync } = require("node:child_process");
const { chromium } = require("playwright-core");

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  try {
    return execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
  } catch {
    throw new Error("no chromium on PATH: scripts/install-deps installs it (or name one with CHROMIUM)");
  }
}

function launch() {
  return chromium.launch({ executablePath: chromiumPath() });
}

module.exports = { launch };
