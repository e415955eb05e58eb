// The study server for the browser's sync tests: a throw-away PostgreSQL cluster (the same
// script the server tests' fixture runs), the real oyunlab-server on a free loopback port,
// and what the database holds, read with psql.
"use strict";

const { execFileSync, spawn } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { root } = require("./browser");
const desktop = require("./desktop");

const fixture = path.join(root, "tests", "server", "cluster_fixture.sh");
const serverExecutable = process.env.OYUNLAB_SERVER || path.join(path.dirname(desktop.executable), "oyunlab-server");

/** Starts the cluster; its stop() removes it. */
function startDatabase() {
  // Not a temporaryFolder(): its removal at exit would come before the stop below needs it.
  const stateFolder = fs.mkdtempSync(path.join(os.tmpdir(), "oyunlab-pg-state-"));
  const state = path.join(stateFolder, "cluster");
  execFileSync("bash", [fixture, "start", state], { stdio: ["ignore", "ignore", "inherit"] });
  const url = fs.readFileSync(state, "utf8").split("\n")[0];
  let stopped = false;
  const stop = () => {
    if (stopped) return;
    stopped = true;
    execFileSync("bash", [fixture, "stop", state], { stdio: ["ignore", "ignore", "inherit"] });
    fs.rmSync(stateFolder, { recursive: true, force: true });
  };
  process.once("exit", stop);
  return { url, stop };
}

function command(databaseUrl, args) {
  return execFileSync(serverExecutable, [...args, "--database", databaseUrl], { encoding: "utf8" });
}

/** A study, a site and an enrolment code, as the research team makes them. */
function makeStudySite(databaseUrl, uses = 10) {
  const study = command(databaseUrl, ["study", "create", "Tablet study"]).trim().split(/\s+/).pop();
  const site = command(databaseUrl, ["site", "create", "--study", study, "Okul"]).trim().split(/\s+/).pop();
  const code = command(databaseUrl, ["enrol-code", "--site", site, "--uses", String(uses)]).trim().split(/\s+/).pop();
  return { study, site, code };
}

/** `oyunlab-server serve` with the origins allowed; resolves once it listens. */
async function startServer(databaseUrl, allowedOrigins) {
  const args = ["serve", "--database", databaseUrl, "--listen", "127.0.0.1:0"];
  if (allowedOrigins.length) args.push("--allow-origin", allowedOrigins.join(","));
  const child = spawn(serverExecutable, args, { stdio: ["ignore", "pipe", "pipe"] });
  let output = "";
  child.stderr.on("data", (chunk) => (output += chunk));
  const url = await new Promise((resolve, reject) => {
    child.stdout.on("data", (chunk) => {
      output += chunk;
      const match = /listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(output);
      if (match) resolve(match[1]);
    });
    child.on("exit", (code) => reject(new Error(`oyunlab-server exited (${code}) before it listened:\n${output}`)));
  });
  const stop = async () => {
    if (child.exitCode !== null) return;
    const exited = new Promise((resolve) => child.on("exit", resolve));
    child.kill("SIGTERM");
    await exited;
  };
  process.once("exit", () => child.exitCode === null && child.kill("SIGKILL"));
  return { url, stop, output: () => output };
}

/** One value of a query on the server's database. */
function psql(databaseUrl, sql) {
  return execFileSync("psql", [databaseUrl, "-tAXc", sql], { encoding: "utf8" }).trim();
}

module.exports = { startDatabase, makeStudySite, startServer, psql, serverExecutable };
