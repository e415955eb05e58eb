// The browser build's double to_chars/from_chars (src/platform/web/compat/charconv) give
// the same texts and values as the desktop's standard library, on a table of edge cases.
"use strict";

const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const test = require("node:test");
const { root } = require("./browser");

const probe = path.join(__dirname, "fixtures", "charconv_probe.cpp");

test("double to_chars and from_chars of the web build match the desktop's", { timeout: 5 * 60 * 1000 }, () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "oyunlab-charconv-"));
  execFileSync("g++", ["-std=c++20", probe, "-o", path.join(dir, "desktop")]);
  const desktop = execFileSync(path.join(dir, "desktop"), { encoding: "utf8" });
  execFileSync("em++", ["-std=c++20", "-I", path.join(root, "src", "platform", "web", "compat"), probe, "-o", path.join(dir, "web.js")], {
    env: { ...process.env, NODE_PATH: "/usr/share/nodejs" },
  });
  // Node 20 runs emscripten 3.1.6's output only without its built-in fetch.
  const web = execFileSync("node", ["--no-experimental-fetch", path.join(dir, "web.js")], { encoding: "utf8" });
  assert.ok(desktop.split("\n").length > 40, "the probe printed its table");
  assert.equal(web, desktop);
});
