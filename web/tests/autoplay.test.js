// A whole autoplay visit in the page ends with the same records as on the desktop.
"use strict";

const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const test = require("node:test");
const { serveSite, launch, newProfile, readDataFolder } = require("./browser");
const desktop = require("./desktop");

const settings = 'supervisor_codes = ["Deneme", "deneme"]\n';
// A web site's settings take the code only as a hash; the autoplay is told what to type.
const siteSettings = () =>
  `supervisor_codes = ["${execFileSync(desktop.executable, ["hash-code"], { input: "Deneme\n", encoding: "utf8" }).trim()}"]\n`;
const shots = process.env.OYUNLAB_WEB_SHOTS || path.join(require("./browser").root, "build-web", "shots");

// Dates and durations of real time differ between two runs; everything else must not.
const timing = /Time/;

function withoutTiming(store) {
  return Object.fromEntries(Object.entries(store).filter(([key]) => !timing.test(key)));
}

test("an autoplay visit in the browser stores what the desktop's stores", { timeout: 15 * 60 * 1000 }, async () => {
  const folder = desktop.newDataFolder();
  fs.writeFileSync(path.join(folder, "oyunlab.toml"), settings);
  desktop.run(["--headless", "--autoplay", "--data-dir", folder]);
  const expected = desktop.dumpStore(folder);

  const site = await serveSite({ extra: { "/oyunlab.toml": siteSettings() } });
  const browser = await launch(newProfile());
  try {
    await browser.open(site.url + "?autoplay&autoplay-code=Deneme&size=1280x800");
    // A picture of each scene the visit passes through, once it has been drawn a while.
    fs.mkdirSync(shots, { recursive: true });
    const seen = new Set();
    for (;;) {
      const state = await browser.evaluate("({scene: window.oyunlab.scene, exit: window.oyunlab.exitCode})");
      if (state.exit !== null) {
        assert.equal(state.exit, 0, `the autoplay failed:\n${await browser.logTail()}`);
        break;
      }
      if (state.scene && !seen.has(state.scene)) {
        seen.add(state.scene);
        // A scene seen late (a slow or loaded machine) may be the last: the visit can end
        // within these frames, and then the loop sees the exit instead of a picture.
        const drawn = await browser.evaluate("window.oyunlab.frames");
        await browser.waitFor(
          `window.oyunlab.frames >= ${drawn + 60} || window.oyunlab.exitCode !== null`,
          "60 frames or the end of the visit",
        );
        if ((await browser.evaluate("window.oyunlab.exitCode")) !== null) continue;
        // Named after the scene on screen when the picture was taken (the visit goes fast).
        const shown = await browser.evaluate("window.oyunlab.scene");
        await browser.screenshot(path.join(shots, `autoplay-${String(seen.size).padStart(2, "0")}-${shown.replace(/ /g, "_")}.png`));
      }
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    await browser.waitFor("!window.oyunlab.storage.pending", "the last save");
    const log = await browser.logTail(400);
    assert.match(log, /the report file is/);

    const actual = desktop.dumpStore(desktop.folderFrom(await readDataFolder(browser)));
    assert.deepEqual(Object.keys(actual).sort(), Object.keys(expected).sort());
    assert.deepEqual(withoutTiming(actual), withoutTiming(expected));
    // The pictures sample the scenes as fast as this process polls; the page's own count of
    // frames per scene also holds a scene the visit passed through between two polls.
    for (const scene of await browser.evaluate("Object.keys(window.oyunlab.sceneFrames)")) seen.add(scene);
    assert.ok(seen.has("DataScene"), `the visit reached the data screen (scenes: ${[...seen].join(", ")})`);
  } finally {
    await browser.close();
    await site.close();
  }
});
