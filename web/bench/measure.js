// Measures the browser build in headless Chromium: the download size, the time from page
// load to the first drawn frame of "Entry" (cold, and from the offline cache) and the frame
// work in two scenes. Prints one line per figure. Run: node web/bench/measure.js
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");
const { serveSite, launch, newProfile, siteDir } = require("../tests/browser");

function downloadSize() {
  let raw = 0;
  let gzip = 0;
  for (const name of fs.readdirSync(siteDir)) {
    const bytes = fs.readFileSync(path.join(siteDir, name));
    raw += bytes.length;
    gzip += zlib.gzipSync(bytes, { level: 9 }).length;
  }
  return { raw, gzip };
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
  console.log(`download: ${mb(size.raw)} in ${fs.readdirSync(siteDir).length} files, ${mb(size.gzip)} compressed (gzip -9)`);

  const site = await serveSite();
  const profile = newProfile();
  const browser = await launch(profile);
  try {
    const cold = await firstEntryFrame(browser, site.url);
    console.log(`first frame (${cold.scene}), cold from 127.0.0.1: ${cold.ms.toFixed(0)} ms after navigation`);
    await browser.waitFor("navigator.serviceWorker.ready.then(() => navigator.serviceWorker.controller !== null || true)", "the worker");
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
  } finally {
    await browser.close();
    await site.close();
  }
})().catch((error) => {
  console.error("measure: " + error.message);
  process.exit(1);
});
