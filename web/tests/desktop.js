// The desktop executable, for what the browser build is compared with.
"use strict";

const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const { root, temporaryFolder } = require("./browser");

const executable = process.env.OYUNLAB_DESKTOP || path.join(root, "build", "oyunlab");

function run(args) {
  return execFileSync(executable, args, {
    encoding: "utf8",
    env: { ...process.env, SDL_VIDEODRIVER: "dummy", SDL_AUDIODRIVER: "dummy" },
    maxBuffer: 64 * 1024 * 1024,
  });
}

function newDataFolder() {
  return temporaryFolder("oyunlab-data-");
}

/** The whole store of a data folder, as `oyunlab prefs dump` prints it. */
function dumpStore(folder) {
  return JSON.parse(run(["prefs", "dump", "--data-dir", folder]));
}

/** Writes files (name -> base64) into a new data folder. */
function folderFrom(files) {
  const folder = newDataFolder();
  for (const [name, data] of Object.entries(files)) fs.writeFileSync(path.join(folder, name), Buffer.from(data, "base64"));
  return folder;
}

module.exports = { executable, run, newDataFolder, dumpStore, folderFrom };
