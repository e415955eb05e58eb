// One writer in every tab of the site: a second tab waits for the adult; continuing there
// makes the first save and stop, so two tabs never number records from one count, and an
// erase in one is never undone by another.
"use strict";

const assert = require("node:assert/strict");
const path = require("node:path");
const test = require("node:test");
const { serveSite, launch, newProfile, readDataFolder, siteCodeSettings, root } = require("./browser");
const desktop = require("./desktop");

const shots = path.join(root, "build-web", "test-screenshots");

async function storeOf(tab) {
  return desktop.dumpStore(desktop.folderFrom(await readDataFolder(tab)));
}

/** A tab opened on the site while another holds the game: it waits on the adult's choice. */
async function secondTab(browser, url) {
  const tab = await browser.openTab();
  await tab.enableTouch();
  await tab.open(url);
  await tab.waitFor("window.oyunlab.storage.otherTab", "the open-in-another-tab screen", 60);
  return tab;
}

/** A tab opened when no other holds the game: it loads at once. */
async function freshTab(browser, url) {
  const tab = await browser.openTab();
  await tab.open(url);
  await tab.waitFor("window.oyunlab.storage.mounted", "the storage loaded", 60);
  assert.ok(!(await tab.evaluate("window.oyunlab.storage.otherTab")));
  return tab;
}

/** "Burada devam et" touched: the first tab saves and stops, then this one loads. */
async function continueHere(tab, first) {
  await tab.tapElement("#continue-here");
  await first.waitFor("window.oyunlab.storage.movedAway", "the first tab to stop", 60);
  await tab.waitFor("window.oyunlab.storage.mounted", "the storage loaded in this tab", 60);
}

/** Touches in the stopped tab where the game's controls were; none may write. */
async function touchStoppedTab(first, controls) {
  await first.toFront();
  const saves = await first.evaluate("window.oyunlab.storage.saves");
  for (const name of controls) {
    const point = await first.where(name);
    if (point) await first.tap(point.x, point.y);
  }
  await first.frames(30);
  assert.equal(await first.evaluate("window.oyunlab.storage.saves"), saves, "the stopped tab saved nothing more");
  assert.ok(await first.evaluate(`!document.getElementById("moved-away").hidden`));
}

test("a second tab waits for the adult; continuing there stops the first, and both never register", { timeout: 10 * 60 * 1000 }, async () => {
  const site = await serveSite();
  const first = await launch(newProfile());
  try {
    await first.consentByTouch(site.url);
    await first.registerChild("Ayşe");
    await first.saved();

    const second = await secondTab(first, site.url);
    const waiting = await second.evaluate(`document.getElementById("other-tab").textContent`);
    assert.match(waiting, /başka bir sekmesinde açık/);
    assert.equal(await second.evaluate("window.oyunlab.frames"), 0, "the waiting tab runs no game");
    await second.screenshot(path.join(shots, "tabs-open-elsewhere.png"));

    // A change the first tab made while in the background, which no frame there has saved:
    // the hand-over saves it before the second tab loads.
    await first.evaluate(`FS.writeFile("/home/web_user/.local/share/oyunlab/unsaved-at-hand-over", "1")`);
    await continueHere(second, first);
    assert.ok("unsaved-at-hand-over" in (await readDataFolder(second)), "the second tab loaded after the first's last save");
    await second.waitForScene("Entry 1", 60);
    await first.toFront();
    await first.waitFor(`window.oyunlab.log.some((line) => line.startsWith("storage: the game continues in another tab; its last changes were saved"))`, "the stop in the first tab's log");
    assert.match(await first.evaluate(`document.getElementById("moved-away").textContent`), /başka bir sekmede devam ediyor/);
    await first.screenshot(path.join(shots, "tabs-moved-away.png"));

    // The first tab's "new child" and the games are covered; the second registers.
    await touchStoppedTab(first, ["ClickEmotions", "MatchClick", "oynaTiklandi"]);
    await second.toFront();
    await second.tapControl("NewPlayerPanelOpen");
    await second.holdControl("OpenNewPlayerScene", `window.oyunlab.scene === "Entry"`, "the entry screen");
    await second.registerChild("Berk");
    await second.saved();
    await second.close();

    // A fresh tab finds both children under their own numbers.
    const fresh = await freshTab(first, site.url);
    const store = await storeOf(fresh);
    assert.equal(store.Session, 2);
    assert.equal(store.PlayerName1, "Ayşe");
    assert.equal(store.PlayerName2, "Berk");
    await fresh.close();
  } finally {
    await first.close();
    await site.close();
  }
});

test("an erase in one tab is never undone by a touch in another", { timeout: 10 * 60 * 1000 }, async () => {
  const site = await serveSite({ extra: { "/oyunlab.toml": siteCodeSettings() } });
  const first = await launch(newProfile());
  try {
    await first.consentByTouch(site.url);
    await first.registerChild("Ayşe");
    await first.saved();

    // The supervisor erases every record in a second tab.
    const second = await secondTab(first, site.url);
    await continueHere(second, first);
    await second.dataScreenByCode();
    await second.tapControl("OpenErasePanel");
    await second.tapControl("ResAllPrefs");
    await second.frames(10);
    await second.saved();
    assert.equal((await storeOf(second)).PlayerName1, undefined, "the erase took the child");

    // The first tab still shows the child's menu: a touch there writes nothing back.
    await touchStoppedTab(first, ["ClickEmotions", "MatchClick", "Click360", "arrowClick"]);
    await second.close();

    const fresh = await freshTab(first, site.url);
    const store = await storeOf(fresh);
    assert.equal(store.PlayerName1, undefined, "the child stays erased");
    assert.ok(!store.Session, "no record is left");
    await fresh.close();
  } finally {
    await first.close();
    await site.close();
  }
});

test("two tabs opened at the same moment: one runs the game, the other waits", { timeout: 5 * 60 * 1000 }, async () => {
  const site = await serveSite();
  const first = await launch(newProfile());
  try {
    const second = await first.openTab();
    await Promise.all([first.open(site.url), second.open(site.url)]);
    const settled = "window.oyunlab.storage && (window.oyunlab.storage.mounted || window.oyunlab.storage.otherTab)";
    await Promise.all([first.waitFor(settled, "the first tab's start", 60), second.waitFor(settled, "the second tab's start", 60)]);
    const states = await Promise.all([first, second].map((tab) => tab.evaluate("window.oyunlab.storage.mounted")));
    assert.deepEqual(states.sort(), [false, true], "exactly one tab loaded the storage");
    await second.close();
  } finally {
    await first.close();
    await site.close();
  }
});

test("a hand-over while the storage takes no saves says that the first tab's last results were not saved", { timeout: 5 * 60 * 1000 }, async () => {
  const site = await serveSite();
  const first = await launch(newProfile());
  try {
    await first.consentByTouch(site.url);
    await first.registerChild("Ayşe");
    await first.saved();
    // A newer version of the site's database: every save and every opening fails.
    await first.evaluate(`new Promise((resolve, reject) => {
      const request = indexedDB.open("/home/web_user/.local/share/oyunlab", 9999);
      request.onsuccess = () => { request.result.close(); resolve(true); };
      request.onerror = () => reject(request.error);
    })`);
    await first.waitFor("window.oyunlab.storage.failing", "the failing storage");

    const second = await secondTab(first, site.url);
    await second.tapElement("#continue-here");
    await first.waitFor("window.oyunlab.storage.movedAway", "the first tab to stop", 60);
    assert.ok(await first.evaluate(`!document.getElementById("moved-away-unsaved").hidden`), "the stopped tab says its last results were not saved");
    await first.toFront();
    await first.waitFor(`window.oyunlab.log.some((line) => line.startsWith("storage: the game continues in another tab; its last changes could NOT be saved (VersionError"))`, "the unsaved hand-over in the log");
    // The second tab cannot read the storage either, and so writes nothing over it.
    await second.toFront();
    await second.waitFor(`window.oyunlab.log.some((line) => line.startsWith("storage: could not load the stored data (VersionError"))`, "the second tab's failed load", 60);
    await second.close();
  } finally {
    await first.close();
    await site.close();
  }
});
