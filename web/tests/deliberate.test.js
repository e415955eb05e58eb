// Leaving is deliberate and adult steps are behind a gate, by real touch events: a child's
// random taps leave no game and pass no gate; a held menu button leaves. And the data
// screen of a phone held sideways at 3x: no letter under 14 CSS px, no button under 44.
"use strict";

const assert = require("node:assert/strict");
const test = require("node:test");
const { serveSite, launch, newProfile, readDataFolder, siteCodeSettings } = require("./browser");
const desktop = require("./desktop");

/** A fixed sequence of numbers in [0, 1) (mulberry32), so every run taps the same places. */
function seeded(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

/** `count` taps at random places of the viewport, seven per second of the game's frames. */
async function randomTaps(browser, count, seed) {
  const next = seeded(seed);
  const { width, height } = await browser.evaluate("({ width: innerWidth, height: innerHeight })");
  const Input = browser.client.Input;
  for (let i = 0; i < count; i++) {
    const x = next() * (width - 1), y = next() * (height - 1);
    await Input.dispatchTouchEvent({ type: "touchStart", touchPoints: [{ x, y }] });
    await browser.frames(2);
    await Input.dispatchTouchEvent({ type: "touchEnd", touchPoints: [] });
    // 60 frames a second: 8 or 9 frames per tap keeps seven taps a second.
    await browser.frames(i % 7 < 4 ? 7 : 6);
  }
}

/** Closes what random taps may have left open (the adult gate, the exit question, a help or home panel). */
async function closeWhatTheTapsOpened(browser) {
  for (const close of ["GateClose", "ExitButtonClose", "HomePanelClose"])
    if (await browser.where(close)) {
      await browser.tapControl(close);
      await browser.frames(5);
    }
}

async function events(browser) {
  await browser.saved();
  const folder = desktop.folderFrom(await readDataFolder(browser));
  return JSON.parse(desktop.run(["export", "--events", "--format", "json", "--data-dir", folder])).rows;
}

// Scene, its held way out, where that leads, the event log's name of the game.
const games = [
  ["Match", "RouterShapesButton", "RouterShapes", "Shapes"],
  ["Cards 1", "RouterCardsButton", "RouterCards", "Cards"],
  ["360", "Router360Button", "Router360", "Throwing"],
  ["Emotions", "RouterEmotionsButton", "RouterEmotions", "Emotions"],
];

test("250 random taps leave no game; a held menu button leaves and records the play as left", { timeout: 20 * 60 * 1000 }, async () => {
  const site = await serveSite();
  const browser = await launch(newProfile());
  try {
    await browser.enableTouch();
    for (const [scene, menu, router, game] of games) {
      // The page keeps its store: only this game's events count.
      const of = async (kind) => (await events(browser)).filter((e) => e.kind === kind && e.game === game);
      await browser.open(site.url + "?scene=" + encodeURIComponent(scene));
      await browser.waitForScene(scene, 60);
      await browser.frames(30);
      await randomTaps(browser, 250, 2027);
      // The copy of the running page's folder holds its play open; the export closes the copy's
      // as interrupted (the page's own play goes on): no other way out may be there.
      const leftByTaps = (await of("left")).filter((e) => e.item !== "interrupted");
      assert.deepEqual(leftByTaps, [], `${scene}: a play was left by random taps`);
      // Taps may by chance answer a whole game (it then ends as completed); otherwise it stays.
      if ((await of("completed")).length === 0)
        assert.equal(await browser.evaluate("window.oyunlab.scene"), scene, `${scene}: the taps left the game`);

      // A new play, left by the held menu button.
      await browser.open(site.url + "?scene=" + encodeURIComponent(scene));
      await browser.waitForScene(scene, 60);
      await browser.frames(30);
      // The router may pass on at its first frame (the last game of a visit): the page's own
      // count of the frames it drew in each scene says it was reached.
      await browser.holdControl(menu, `(window.oyunlab.sceneFrames[${JSON.stringify(router)}] || {}).frames > 0`,
                                `${scene}: the router`);
      // The tapped play went with its page (closed, or interrupted when the page went before
      // its save); the new one by the held button.
      const left = await of("left");
      assert.equal(left.filter((e) => e.item === "router").length, 1, `${scene}: ${JSON.stringify(left)}`);
      assert.ok(left.every((e) => ["router", "closed", "interrupted"].includes(e.item)), `${scene}: ${JSON.stringify(left)}`);
    }
  } finally {
    await browser.close();
    await site.close();
  }
});

test("the adult gate in front of consent holds against random taps and opens for the right answer", { timeout: 5 * 60 * 1000 }, async () => {
  const site = await serveSite();
  const browser = await launch(newProfile());
  try {
    await browser.enableTouch();
    await browser.open(site.url);
    await browser.waitForScene("Entry", 60);
    await browser.waitFor(`window.oyunlab.where("policyPanel") !== ""`, "the consent panel");
    await randomTaps(browser, 250, 31);
    assert.equal(await browser.evaluate("window.oyunlab.scene"), "Entry");
    await browser.saved();
    const before = desktop.dumpStore(desktop.folderFrom(await readDataFolder(browser)));
    assert.notEqual(before.Policy, 1, "no consent by chance");
    assert.notEqual(await browser.where("policyPanel"), null, "the consent is still asked");

    // Whatever the taps left open, the adult closes it (a decline's notice goes back to the
    // start by itself or by its button) and answers.
    await closeWhatTheTapsOpened(browser);
    if (await browser.where("ReturnToStart")) await browser.tapControl("ReturnToStart");
    await browser.waitFor(`window.oyunlab.where("ReturnToStart") === "" && window.oyunlab.where("PolicyAccepted") !== ""`,
                          "the consent panel again");
    await browser.frames(5);
    await browser.tapControl("PolicyAccepted");
    await browser.answerGate();
    await browser.waitFor(`window.oyunlab.where("policyPanel") === ""`, "the consent accepted");
    await browser.saved();
    const store = desktop.dumpStore(desktop.folderFrom(await readDataFolder(browser)));
    assert.equal(store.Policy, 1);
  } finally {
    await browser.close();
    await site.close();
  }
});

test("the data screen on a phone held sideways (844x390 at 3x) keeps letters and buttons big enough", { timeout: 5 * 60 * 1000 }, async () => {
  const site = await serveSite({ extra: { "/oyunlab.toml": siteCodeSettings() } });
  const browser = await launch(newProfile());
  try {
    await browser.client.Emulation.setDeviceMetricsOverride({ width: 844, height: 390, deviceScaleFactor: 3, mobile: true });
    await browser.enableTouch();
    // Reached as a supervisor reaches it: no page address opens the data screen.
    await browser.open(site.url);
    await browser.dataScreenByCode();
    await browser.waitForScene("DataScene", 60);
    await browser.frames(10);
    const smallest = await browser.smallestOnScreen();
    assert.ok(smallest.font >= 14, `letters of ${smallest.font} CSS px`);
    assert.ok(smallest.target >= 44, `a button of ${smallest.target} CSS px`);
    await browser.tapControl("OpenExportPanel");
    await browser.frames(5);
    const dialog = await browser.smallestOnScreen();
    assert.ok(dialog.font >= 14 && dialog.target >= 44, JSON.stringify(dialog));
    await browser.screenshot(require("node:path").join(require("node:os").tmpdir(), "oyunlab-data-screen-844x390.png"));
  } finally {
    await browser.close();
    await site.close();
  }
});
