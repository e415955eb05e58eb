// Offline after the first visit: the service worker serves the whole site with the server
// gone, and a new version replaces the old cache without touching the stored records.
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const test = require("node:test");
const { serveSite, launch, newProfile, readDataFolder, siteDir } = require("./browser");
const desktop = require("./desktop");

/** A copy of the site whose worker carries another version, as the next release would. */
function nextVersionOfSite() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "oyunlab-site-"));
  for (const name of fs.readdirSync(siteDir)) fs.copyFileSync(path.join(siteDir, name), path.join(dir, name));
  const worker = path.join(dir, "service-worker.js");
  fs.writeFileSync(worker, fs.readFileSync(worker, "utf8").replace(/const VERSION = "([^"]*)"/, 'const VERSION = "$1-next"'));
  // The build compresses the worker it wrote; this one is sent as it is.
  for (const suffix of [".br", ".gz"]) fs.rmSync(worker + suffix, { force: true });
  return dir;
}

const cacheNames = "caches.keys().then((names) => names.filter((name) => name.startsWith('oyunlab-')))";

test("the site works offline, and a new version replaces the old one but keeps the records", { timeout: 5 * 60 * 1000 }, async () => {
  const profile = newProfile();
  let site = await serveSite();
  const port = site.port;
  const browser = await launch(profile);
  try {
    await browser.consentByTouch(site.url);
    await browser.saved();
    await browser.waitFor("navigator.serviceWorker.ready.then(() => true)", "the offline cache");
    const [firstCache] = await browser.evaluate(cacheNames);
    assert.ok(firstCache, "the worker filled a cache");

    await site.close();
    await browser.open(site.url);
    await browser.waitFor("window.oyunlab.frames > 0", "a frame drawn with the server gone", 60);
    assert.ok(await browser.evaluate("navigator.serviceWorker.controller !== null"), "the worker served the page");

    const nextDir = nextVersionOfSite();
    site = await serveSite({ dir: nextDir, port });
    await browser.open(site.url);
    await browser.waitFor("window.oyunlab.frames > 0", "the page of the next version", 60);
    await browser.evaluate("navigator.serviceWorker.getRegistration().then((r) => r.update())");
    await browser.waitFor(`${cacheNames}.then((names) => names.length === 1 && names[0].endsWith("-next"))`, "the new cache alone");
    const store = desktop.dumpStore(desktop.folderFrom(await readDataFolder(browser)));
    assert.equal(store.Policy, 1, "the consent stored before the update is still there");
  } finally {
    await browser.close();
    await site.close();
  }
});
