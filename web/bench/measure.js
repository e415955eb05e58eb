// Measures the browser build in headless Chromium: the download size (as files, and bytes
// over the wire for a first visit), the page process's memory, the time from page
// load to the first drawn frame of "Entry" (cold, and from the offline cache) and the frame
// work in two scenes. Prints one line per figure. Run: node web/bench/measure.js
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const { serveSite, launch, newProfile, siteDir } = require("../tests/browser");

// The site's bytes as files: plain, and in the brotli and gzip forms the server sends.
function downloadSize() {
  const size = { files: 0, raw: 0, br: 0, gzip: 0 };
  const sizeOf = (file) => (fs.existsSync(file) ? fs.statSync(file).size : null);
  for (const name of fs.readdirSync(siteDir).filter((name) => !/\.(br|gz)$/.test(name))) {
    const file = path.join(siteDir, name);
    const raw = sizeOf(file);
    size.files += 1;
    size.raw += raw;
    size.br += sizeOf(file + ".br") ?? raw;
    size.gzip += sizeOf(file + ".gz") ?? raw;
  }
  return size;
}

/** The page's own network traffic as DevTools reports it: bytes received over the wire
 * (headers included) and the encoding of each response. */
function recordNetwork(client) {
  const responses = new Map();
  client.Network.responseReceived(({ requestId, response }) => {
    responses.set(requestId, { url: response.url, encoding: response.headers["content-encoding"] || "none", bytes: 0 });
  });
  client.Network.loadingFinished(({ requestId, encodedDataLength }) => {
    if (responses.has(requestId)) responses.get(requestId).bytes = encodedDataLength;
  });
  return responses;
}

/** The resident and peak memory of the browser's largest page process (the game's). */
function pageProcessMemory(browserPid) {
  const children = new Map();
  for (const pid of fs.readdirSync("/proc").filter((name) => /^\d+$/.test(name))) {
    try {
      const parent = Number(/PPid:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, "utf8"))[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(pid));
    } catch {} // a process that ended meanwhile
  }
  let largest = { rss: 0, peak: 0 };
  const walk = (pid) => {
    for (const child of children.get(pid) || []) {
      try {
        if (fs.readFileSync(`/proc/${child}/cmdline`, "utf8").includes("--type=renderer")) {
          const status = fs.readFileSync(`/proc/${child}/status`, "utf8");
          const kb = (field) => Number(new RegExp(field + ":\\s+(\\d+)").exec(status)[1]) * 1024;
          if (kb("VmRSS") > largest.rss) largest = { rss: kb("VmRSS"), peak: kb("VmHWM") };
        }
      } catch {}
      walk(child);
    }
  };
  walk(browserPid);
  return largest;
}

const shots = process.env.OYUNLAB_WEB_SHOTS || path.join(__dirname, "..", "..", "build-web", "shots");
const scenes = ["Entry", "Entry 1", "Entry 2", "Match", "Cards 1", "Cards Show", "Cards Facts", "Cards Stars",
  "360", "180", "Emotions", "RouterShapes", "RouterCards", "Router360", "RouterEmotions", "DataScene",
  "LogInPlayFab", "Gallery"];

const mb = (bytes) => (bytes / 1e6).toFixed(2) + " MB";

async function firstEntryFrame(browser, url) {
  await browser.open(url);
  await browser.waitFor("window.oyunlab.firstFrame", "the first frame", 120);
  return browser.evaluate("window.oyunlab.firstFrame");
}

async function frameWork(browser, url, scene, frames) {
  await browser.open(url);
  await browser.waitForScene(scene, 120);
  await browser.frames(30); // past the scene's loading
  const before = await browser.evaluate(`({...window.oyunlab.sceneFrames[${JSON.stringify(scene)}]})`);
  const start = await browser.evaluate("performance.now()");
  await browser.frames(frames);
  const end = await browser.evaluate("performance.now()");
  const after = await browser.evaluate(`({...window.oyunlab.sceneFrames[${JSON.stringify(scene)}]})`);
  const drawn = after.frames - before.frames;
  return { work: (after.workMs - before.workMs) / drawn, interval: (end - start) / drawn };
}

(async () => {
  const size = downloadSize();
  console.log(`site: ${mb(size.raw)} in ${size.files} files; as the server sends them: ${mb(size.br)} brotli, ${mb(size.gzip)} gzip`);

  const site = await serveSite();
  const profile = newProfile();
  const browser = await launch(profile);
  try {
    // A first visit: a new profile, the page until its first frame and the offline worker until
    // its cache holds the whole site.
    await browser.client.Network.enable();
    const responses = recordNetwork(browser.client);
    const cold = await firstEntryFrame(browser, site.url);
    console.log(`first frame (${cold.scene}), cold from 127.0.0.1: ${cold.ms.toFixed(0)} ms after navigation`);
    await browser.waitFor("navigator.serviceWorker.ready.then(() => caches.keys()).then((names) => names.some((name) => name.startsWith('oyunlab-')))", "the offline cache");
    const pageBytes = [...responses.values()].reduce((sum, response) => sum + response.bytes, 0);
    const encodings = [...new Set([...responses.values()].map((response) => response.encoding))].join(", ");
    console.log(`first visit, the page's fetches (DevTools): ${mb(pageBytes)} over the wire in ${responses.size} responses (encodings: ${encodings})`);
    console.log(`first visit, the page's and the offline worker's fetches (bytes the server sent): ${mb(site.bytesSent())}`);
    const memory = pageProcessMemory(browser.child.pid);
    console.log(`page process at the first frame: ${mb(memory.rss)} resident, ${mb(memory.peak)} at its peak`);
    await browser.client.Network.disable();

    await browser.open(site.url); // now controlled by the worker
    const cached = await firstEntryFrame(browser, site.url);
    const controlled = await browser.evaluate("navigator.serviceWorker.controller !== null");
    console.log(`first frame (${cached.scene}), from the service worker${controlled ? "" : " (NOT controlled)"}: ${cached.ms.toFixed(0)} ms after navigation`);

    // A guide is needed before the Shapes game deals its pieces.
    await browser.consentByTouch(site.url);
    await browser.tapControl("GirlClicked");
    await browser.saved();
    for (const [scene, query] of [["Entry", ""], ["Match", "?scene=Match"], ["Emotions", "?scene=Emotions"]]) {
      const { work, interval } = await frameWork(browser, site.url + query, scene, 180);
      console.log(`frame in ${scene}: ${work.toFixed(1)} ms of work, one frame every ${interval.toFixed(1)} ms`);
    }
    // A picture of every scene, two seconds after it opened.
    fs.mkdirSync(shots, { recursive: true });
    for (const scene of scenes) {
      await browser.open(site.url + "?scene=" + encodeURIComponent(scene));
      await browser.waitFor("window.oyunlab.frames > 0", scene, 60);
      await browser.frames(120);
      const shown = await browser.evaluate("window.oyunlab.scene");
      await browser.screenshot(path.join(shots, `${scene.replace(/ /g, "_")}.png`));
      console.log(`picture: ${scene} (showing ${shown})`);
    }
    console.log(`pictures in ${shots}`);
    const after = pageProcessMemory(browser.child.pid);
    console.log(`page process after every scene: ${mb(after.rss)} resident, ${mb(after.peak)} at its peak`);
  } finally {
    await browser.close();
    await site.close();
  }
})().catch((error) => {
  console.error("measure: " + error.message);
  process.exit(1);
});
