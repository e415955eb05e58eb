// A real browser for the tests: the site served from 127.0.0.1 by this process, and the
// machine's Chromium (headless, a fresh profile) driven over the DevTools protocol.
"use strict";

const assert = require("node:assert/strict");
const { spawn } = require("node:child_process");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const CDP = require("chrome-remote-interface");
const { serveFile } = require("../site-server");

const root = path.resolve(__dirname, "..", "..");
const siteDir = process.env.OYUNLAB_WEB_SITE || path.join(root, "build-web", "site");

/** Serves the site on a free loopback port as scripts/web.sh serve does (precompressed forms
 * to a browser that asks); `extra` adds files ("/name" -> text), and `requests` lists what
 * was fetched. */
async function serveSite({ dir = siteDir, extra = {}, port = 0 } = {}) {
  const requests = [];
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    if (Object.hasOwn(extra, name)) {
      requests.push(name);
      response.writeHead(200, { "content-type": "text/plain; charset=utf-8" }).end(extra[name]);
      return;
    }
    if (serveFile(path.resolve(dir), request, response)) requests.push(name);
    else response.writeHead(404).end();
  });
  // Every byte the server wrote, headers included: the page's and its offline worker's fetches.
  let bytesOfClosed = 0;
  const sockets = new Set();
  server.on("connection", (socket) => {
    sockets.add(socket);
    socket.on("close", () => {
      bytesOfClosed += socket.bytesWritten;
      sockets.delete(socket);
    });
  });
  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", resolve);
  });
  const address = server.address().port;
  return {
    url: `http://127.0.0.1:${address}/`,
    port: address,
    requests,
    bytesSent: () => [...sockets].reduce((sum, socket) => sum + socket.bytesWritten, bytesOfClosed),
    // The browser's stored data belongs to the origin: a restart must come back to the same port.
    close: () => new Promise((resolve) => {
      server.closeAllConnections();
      server.close(resolve);
    }),
  };
}

/** A new folder in the system's temporary folder, removed when this test process ends. */
function temporaryFolder(prefix) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  // A Chromium profile is some 40 MB: left behind, a few hundred runs fill the disk.
  process.once("exit", () => fs.rmSync(folder, { recursive: true, force: true }));
  return folder;
}

function newProfile() {
  return temporaryFolder("oyunlab-chromium-");
}

/** Starts headless Chromium on a profile folder (kept across launches for restart tests). */
async function launch(profile) {
  const args = [
    "--headless",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--use-gl=swiftshader",
    "--enable-unsafe-swiftshader",
    // The browser's own sound rule stays on: sound may start only from a person's gesture.
    "--window-size=1280,800",
    `--user-data-dir=${profile}`,
    "--remote-debugging-port=0",
    "about:blank",
  ];
  if (process.getuid?.() === 0) args.unshift("--no-sandbox"); // Chromium refuses root otherwise
  const child = spawn(process.env.OYUNLAB_CHROMIUM || "chromium", args, { stdio: ["ignore", "ignore", "pipe"] });
  let stderr = "";
  child.stderr.on("data", (chunk) => (stderr += chunk));
  const port = await new Promise((resolve, reject) => {
    child.stderr.on("data", () => {
      const match = /DevTools listening on ws:\/\/127\.0\.0\.1:(\d+)\//.exec(stderr);
      if (match) resolve(Number(match[1]));
    });
    child.on("exit", (code) => reject(new Error(`chromium exited (${code}) before it listened:\n${stderr}`)));
  });
  const targets = await CDP.List({ host: "127.0.0.1", port });
  const page = targets.find((target) => target.type === "page");
  return new Browser(child, await connectPage(port, page), port);
}

async function connectPage(port, target) {
  const client = await CDP({ host: "127.0.0.1", port, target });
  await Promise.all([client.Page.enable(), client.Runtime.enable()]);
  // A landscape tablet's screen, the size the desktop runs use.
  await client.Emulation.setDeviceMetricsOverride({ width: 1280, height: 800, deviceScaleFactor: 1, mobile: false });
  client.Runtime.consoleAPICalled(({ args: values }) => {
    if (process.env.OYUNLAB_WEB_VERBOSE) console.log("page:", values.map((v) => v.value).join(" "));
  });
  return client;
}

class Browser {
  constructor(child, client, port) {
    this.child = child;
    this.client = client;
    this.port = port;
  }

  async evaluate(expression) {
    const { result, exceptionDetails } = await this.client.Runtime.evaluate({
      expression,
      returnByValue: true,
      awaitPromise: true,
    });
    if (exceptionDetails) throw new Error(`page: ${exceptionDetails.exception?.description || exceptionDetails.text}`);
    return result.value;
  }

  /** Waits until a page expression is true; the time limit is only a safety net. */
  async waitFor(expression, what, seconds = 120) {
    const deadline = Date.now() + seconds * 1000;
    for (;;) {
      const value = await this.evaluate(`(() => { try { return ${expression}; } catch { return false; } })()`);
      if (value) return value;
      const exit = await this.evaluate("window.oyunlab && window.oyunlab.exitCode");
      if (exit !== null && exit !== undefined && exit !== 0)
        throw new Error(`the game exited with ${exit} while waiting for ${what}:\n${await this.logTail()}`);
      if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}:\n${await this.logTail()}`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }

  async logTail(lines = 30) {
    const log = (await this.evaluate("window.oyunlab ? window.oyunlab.log : []")) || [];
    return log.slice(-lines).join("\n");
  }

  async open(url) {
    await this.client.Page.navigate({ url });
    await this.client.Page.loadEventFired();
  }

  async waitForScene(name, seconds) {
    await this.waitFor(`window.oyunlab.scene === ${JSON.stringify(name)}`, `the scene "${name}"`, seconds);
  }

  /** A finger on the screen, through the browser's own touch path. */
  async tap(x, y) {
    const Input = this.client.Input;
    await Input.dispatchTouchEvent({ type: "touchStart", touchPoints: [{ x, y }] });
    await this.frames(2);
    await Input.dispatchTouchEvent({ type: "touchEnd", touchPoints: [] });
    await this.frames(2);
  }

  /** Where a named control is ({x, y} in page pixels), or null when it is not shown. */
  async where(name) {
    return this.evaluate(`(() => {
      const answer = window.oyunlab.where(${JSON.stringify(name)});
      if (!answer) return null;
      const [x, y] = answer.split(" ").map(Number);
      // The game lays out in points: the canvas's size in pixels over the screen's density.
      const canvas = document.getElementById("canvas");
      const box = canvas.getBoundingClientRect();
      const points = canvas.width / devicePixelRatio;
      return { x: box.left + x * box.width / points, y: box.top + y * box.width / points };
    })()`);
  }

  /** Waits until the control is shown, then touches it. */
  async tapControl(name, seconds = 60) {
    await this.waitFor(`window.oyunlab.where(${JSON.stringify(name)}) !== ""`, `the control "${name}"`, seconds);
    const point = await this.where(name);
    await this.tap(point.x, point.y);
  }

  /** What a shown label says, or "" when it is not shown. */
  async textOf(name) {
    return this.evaluate(`window.oyunlab.textOf(${JSON.stringify(name)})`);
  }

  /** Answers the shown adult gate as an adult reads it: the digits of its sum, key by key. */
  async answerGate() {
    await this.waitFor(`window.oyunlab.where("?GateQuestion") !== ""`, "the adult gate");
    const question = await this.textOf("GateQuestion");
    const [a, b] = question.match(/\d+/g).map(Number);
    for (const digit of String(a + b)) await this.tapControl(`GateKey ${digit}`);
  }

  /**
   * A finger held on a control until `done` (a page expression) is true: a held button acts
   * after a second of the game's time, so the wait follows the game, not a clock.
   */
  async holdControl(name, done, what) {
    await this.waitFor(`window.oyunlab.where(${JSON.stringify(name)}) !== ""`, `the control "${name}"`, 60);
    const { x, y } = await this.where(name);
    await this.client.Input.dispatchTouchEvent({ type: "touchStart", touchPoints: [{ x, y }] });
    await this.waitFor(done, what);
    await this.client.Input.dispatchTouchEvent({ type: "touchEnd", touchPoints: [] });
  }

  /** The smallest letters and the smallest button side drawn now, in CSS pixels. */
  async smallestOnScreen() {
    return this.evaluate(`(() => {
      const [font, target] = window.oyunlab.where("!smallest").split(" ").map(Number);
      // The game lays out in points: the canvas's size in pixels over the screen's density.
      const canvas = document.getElementById("canvas");
      const cssPerPoint = canvas.getBoundingClientRect().width / (canvas.width / devicePixelRatio);
      return { font: font * cssPerPoint, target: target * cssPerPoint };
    })()`);
  }

  /** The world position {x, y, z} of the first live piece with the tag, or null. */
  async piece(tag) {
    const answer = await this.evaluate(`window.oyunlab.where(${JSON.stringify("#" + tag)})`);
    if (!answer) return null;
    const [x, y, z] = answer.split(" ").map(Number);
    return { x, y, z };
  }

  /** A device's screen: CSS size, density and, when upright, a portrait orientation. */
  async emulate({ width, height, scale = 1 }) {
    const upright = height > width;
    await this.client.Emulation.setDeviceMetricsOverride({
      width,
      height,
      deviceScaleFactor: scale,
      mobile: scale > 1 || upright,
      screenWidth: width,
      screenHeight: height,
      screenOrientation: upright ? { type: "portraitPrimary", angle: 0 } : { type: "landscapePrimary", angle: 90 },
    });
  }

  /** The shown controls of the game ({name, x, y, w, h} in CSS pixels of the page). */
  async controls() {
    return this.evaluate(`(() => {
      const canvas = document.getElementById("canvas");
      const box = canvas.getBoundingClientRect();
      const k = box.width / (canvas.width / devicePixelRatio);
      return window.oyunlab.where("*").split("\\n").filter(Boolean).map((line) => {
        const parts = line.split(" ");
        const [x, y, w, h] = parts.slice(-4).map(Number);
        return { name: parts.slice(0, -4).join(" "), x: box.left + x * k, y: box.top + y * k, w: w * k, h: h * k };
      });
    })()`);
  }

  async enableTouch() {
    await this.client.Emulation.setTouchEmulationEnabled({ enabled: true, maxTouchPoints: 5 });
  }

  /**
   * A visit by touch up to the consent: the page opened, "PolicyAccepted" tapped on the Entry
   * screen and the adult gate in front of it answered.
   */
  async consentByTouch(url) {
    await this.enableTouch();
    await this.open(url);
    await this.waitForScene("Entry", 60);
    await this.tapControl("PolicyAccepted");
    await this.answerGate();
  }

  /** A finger on an element of the page itself (not the game's canvas): no frames are
   * waited for, as the game may not be running. */
  async tapElement(selector) {
    const box = await this.evaluate(`(() => {
      const element = document.querySelector(${JSON.stringify(selector)});
      if (!element || element.hidden || !element.getClientRects().length) return null;
      const { left, top, width, height } = element.getBoundingClientRect();
      return { x: left + width / 2, y: top + height / 2 };
    })()`);
    assert(box, `${selector} is not shown`);
    const Input = this.client.Input;
    await Input.dispatchTouchEvent({ type: "touchStart", touchPoints: [box] });
    await Input.dispatchTouchEvent({ type: "touchEnd", touchPoints: [] });
  }

  /** Types into a text field of the game as the device's keyboard does. */
  async typeIntoField(field, text) {
    await this.tapControl(field);
    await this.waitFor(`!document.getElementById("text-entry").hidden`, `the text entry over ${field}`);
    await this.client.Input.insertText({ text });
    const enter = { key: "Enter", code: "Enter", windowsVirtualKeyCode: 13, nativeVirtualKeyCode: 13 };
    await this.client.Input.dispatchKeyEvent({ type: "keyDown", ...enter });
    await this.client.Input.dispatchKeyEvent({ type: "keyUp", ...enter });
    await this.waitFor(`document.getElementById("text-entry").hidden`, `the end of editing ${field}`);
  }

  /** From the guide's choice on the Entry screen (after the consent) to the games' menu. */
  async registerChild(name) {
    await this.tapControl("GirlClicked");
    await this.typeIntoField("inputField", name);
    await this.tapControl("oynaTiklandi");
    await this.waitForScene("Entry 2", 30);
  }

  /** Another tab of this browser: the same site has the same storage and locks there. */
  async openTab() {
    const target = await CDP.New({ host: "127.0.0.1", port: this.port, url: "about:blank" });
    return new Tab(this.child, await connectPage(this.port, target), this.port, target);
  }

  /** Makes this tab the one in front (the others go to the background). */
  async toFront() {
    await this.client.Page.bringToFront();
  }

  /** The data screen as a supervisor reaches it from the scene on screen (the entry screen
   * or the child's menu): the code panel and the code, which the site's settings must hold
   * (siteCodeSettings). No page address opens it. */
  async dataScreenByCode(code = "Deneme") {
    await this.enableTouch();
    await this.waitFor(`["Entry", "Entry 1"].includes(window.oyunlab.scene)`, "the entry screen or the child's menu", 60);
    await this.frames(5);
    if ((await this.evaluate("window.oyunlab.scene")) === "Entry 1") {
      await this.tapControl("AnketPanelOpen");
      await this.tapControl("SifrePanelOpen");
      await this.answerGate();
    } else {
      if (await this.evaluate(`window.oyunlab.where("PolicyAccepted") !== ""`)) {
        await this.tapControl("PolicyAccepted");
        await this.answerGate();
      }
      if (await this.evaluate(`window.oyunlab.where("GirlClicked") !== ""`)) await this.tapControl("GirlClicked");
      await this.tapControl("GozetmenClick");
      await this.answerGate();
    }
    await this.tapControl("inputSifre");
    await this.waitFor(`!document.getElementById("text-entry").hidden`, "the code entry");
    await this.client.Input.insertText({ text: code });
    await this.client.Input.dispatchKeyEvent({ type: "keyDown", key: "Enter", code: "Enter", windowsVirtualKeyCode: 13 });
    await this.waitForScene("DataScene", 60);
  }

  /** Waits until the game has drawn n more frames. */
  async frames(n) {
    const now = await this.evaluate("window.oyunlab.frames");
    await this.waitFor(`window.oyunlab.frames >= ${now + n}`, `${n} frames`);
  }

  /** Waits until every change the game made has been saved to the browser's storage. */
  async saved() {
    await this.frames(2);
    await this.waitFor("!window.oyunlab.storage.pending", "the storage save");
  }

  async screenshot(file) {
    const { data } = await this.client.Page.captureScreenshot({ format: "png" });
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, Buffer.from(data, "base64"));
  }

  /** Ends the browser as a crash would: no chance to save anything more. */
  kill() {
    return this.end("SIGKILL");
  }

  close() {
    return this.end("SIGTERM");
  }

  async end(signal) {
    try {
      await this.client.close();
    } catch {}
    if (this.child.exitCode !== null) return;
    const exited = new Promise((resolve) => this.child.on("exit", resolve));
    this.child.kill(signal);
    await exited;
  }
}

/** A tab opened by Browser.openTab(): closing it closes the tab, not the browser. */
class Tab extends Browser {
  constructor(child, client, port, target) {
    super(child, client, port);
    this.target = target;
  }

  async end() {
    try {
      await this.client.close();
    } catch {}
    await CDP.Close({ host: "127.0.0.1", port: this.port, id: this.target.id });
  }
}

/** The files of the page's data folder (after the game exited or between frames). */
async function readDataFolder(browser) {
  return browser.evaluate(`(() => {
    const folder = "/home/web_user/.local/share/oyunlab";
    const files = {};
    for (const name of FS.readdir(folder)) {
      if (name === "." || name === "..") continue;
      const bytes = FS.readFile(folder + "/" + name);
      let text = "";
      for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
      files[name] = btoa(text);
    }
    return files;
  })()`);
}

/** A site's settings holding the supervisor code as a hash (a site takes hashes only), made
 * by the desktop's `oyunlab hash-code`. */
function siteCodeSettings(code = "Deneme") {
  const executable = process.env.OYUNLAB_DESKTOP || path.join(root, "build", "oyunlab");
  const hash = require("node:child_process").execFileSync(executable, ["hash-code"], { input: code + "\n", encoding: "utf8" });
  return `supervisor_codes = ["${hash.trim()}"]\n`;
}

module.exports = { serveSite, launch, newProfile, temporaryFolder, readDataFolder, siteCodeSettings, siteDir, root };
