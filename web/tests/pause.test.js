// A page hidden during a play pauses the play: its seconds leave the time away out, and
// the event log says paused once and resumed once.
"use strict";

const assert = require("node:assert/strict");
const test = require("node:test");
const { serveSite, launch, newProfile, readDataFolder } = require("./browser");
const desktop = require("./desktop");

// What the browser does when the tab goes to the background: the page's own
// visibilitychange listener takes it from there. (A headless page stays drawable, so its
// frames go on, as a desktop's do while minimized.)
async function setHidden(browser, hidden) {
  await browser.evaluate(`(() => {
    Object.defineProperty(document, "visibilityState", { value: ${JSON.stringify(hidden ? "hidden" : "visible")}, configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  })()`);
  await browser.frames(10);
}

test("a page hidden during a play pauses it and its seconds leave the time away out", { timeout: 5 * 60 * 1000 }, async () => {
  const site = await serveSite();
  const browser = await launch(newProfile());
  try {
    await browser.enableTouch();
    await browser.open(site.url + "?scene=Match");
    await browser.waitForScene("Match", 60);
    await browser.frames(60);
    await setHidden(browser, true);
    await new Promise((resolve) => setTimeout(resolve, 6000)); // the time away
    await setHidden(browser, false);
    await browser.frames(60);
    await browser.tapControl("RouterShapesButton");
    await browser.waitForScene("RouterShapes", 30);
    await browser.saved();

    const folder = desktop.folderFrom(await readDataFolder(browser));
    const events = JSON.parse(desktop.run(["export", "--events", "--format", "json", "--data-dir", folder])).rows;
    // The page's events carry its wall-clock time with the offset the browser gives.
    for (const event of events) assert.match(event.wall_time, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d$/);
    const of = (kind) => events.filter((e) => e.kind === kind);
    assert.equal(of("paused").length, 1, JSON.stringify(events));
    assert.equal(of("resumed").length, 1, JSON.stringify(events));
    const [paused, resumed, left] = [of("paused")[0], of("resumed")[0], of("left")[0]];
    assert.ok(left, "the play was left");
    assert.equal(paused.game, "Shapes");
    assert.equal(paused.play, left.play);
    const away = resumed.time_ms - paused.time_ms;
    assert.ok(away >= 6000, `away ${away} ms`);
    const between = events.filter((e) => e.event > paused.event && e.event < resumed.event);
    assert.deepEqual(between, [], "nothing of the play happened while it was hidden");

    // The game's own clock says how long the play was in front of the child.
    const store = desktop.dumpStore(folder);
    const foreground = (left.time_ms - away) / 1000;
    assert.ok(Math.abs(store.PlayTimeShapes - foreground) <= 1, `${store.PlayTimeShapes} s stored, ${foreground} s in front`);
  } finally {
    await browser.close();
    await site.close();
  }
});
