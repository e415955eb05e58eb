// A browser whose storage goes away mid-visit stops as the desktop does: no new record
// opens, the adult is told in Turkish what is not saved, the log says why; once the
// storage takes saves again, everything the page holds is written.
"use strict";

const assert = require("node:assert/strict");
const path = require("node:path");
const test = require("node:test");
const { serveSite, launch, newProfile, readDataFolder, siteCodeSettings, root } = require("./browser");
const desktop = require("./desktop");

const shots = path.join(root, "build-web", "test-screenshots");

async function storeOf(browser) {
  return desktop.dumpStore(desktop.folderFrom(await readDataFolder(browser)));
}

async function logFileOf(browser) {
  const files = await readDataFolder(browser);
  return Buffer.from(files["oyunlab.log"] || "", "base64").toString("utf8");
}

/** The text the game's notice shows, as the game logged it when it appeared. */
async function noticeOnScreen(browser) {
  await browser.waitFor(`window.oyunlab.log.some((line) => line.includes("notice: on screen: "))`, "the notice");
  const lines = await browser.evaluate(`window.oyunlab.log.filter((line) => line.includes("notice: on screen: "))`);
  return lines.at(-1).replace(/^.*notice: on screen: /, "");
}

const folder = "/home/web_user/.local/share/oyunlab";

// A newer version of the site's database, as another page could leave: the game's
// connection is closed, and every reopening fails (VersionError) until it is deleted.
const blockStorage = `new Promise((resolve, reject) => {
  const request = indexedDB.open(${JSON.stringify(folder)}, 9999);
  request.onsuccess = () => { request.result.close(); resolve(true); };
  request.onerror = () => reject(request.error);
})`;
const unblockStorage = `new Promise((resolve, reject) => {
  const request = indexedDB.deleteDatabase(${JSON.stringify(folder)});
  request.onsuccess = () => resolve(true);
  request.onerror = () => reject(request.error);
})`;

test("storage cleared or failing mid-visit: no record opens, the notice says so in Turkish, and all is saved once it is back", { timeout: 10 * 60 * 1000 }, async () => {
  const profile = newProfile();
  let site = await serveSite();
  const port = site.port;
  const origin = site.url.replace(/\/$/, "");
  let browser = await launch(profile);
  try {
    await browser.consentByTouch(site.url);
    await browser.registerChild("Ayşe");
    await browser.saved();
    // The next visit starts on the menu of a known child.
    await browser.open(site.url);
    await browser.waitForScene("Entry 1", 60);
    await browser.saved();

    // "Clear site data" mid-visit: the page sees it and writes back all it holds.
    await browser.client.Storage.clearDataForOrigin({ origin, storageTypes: "indexeddb" });
    await browser.waitFor(`window.oyunlab.log.some((line) => line.startsWith("storage: saving again"))`, "the records written back");
    assert.match(await browser.logTail(400), /storage: the browser closed the storage \(its data was cleared\)/);
    assert.ok(!(await browser.evaluate("window.oyunlab.storage.failing")));

    // A new child's adult fills in the form; the storage fails before "play" is touched.
    await browser.tapControl("NewPlayerPanelOpen");
    await browser.holdControl("OpenNewPlayerScene", `window.oyunlab.scene === "Entry"`, "the entry screen");
    await browser.tapControl("GirlClicked");
    await browser.typeIntoField("inputField", "Berk");
    await browser.evaluate(blockStorage);
    await browser.waitFor("window.oyunlab.storage.failing", "the failing storage to be seen");
    await browser.tapControl("oynaTiklandi");
    await browser.waitFor(`window.oyunlab.log.includes("records: the store is not saving, so no new record is opened")`, "the refused record");
    await browser.frames(10);
    const memory = await storeOf(browser);
    assert.equal(memory.Session, 1, "no second record was numbered");
    assert.equal(memory.PlayerName1, "Ayşe", "the first child's record took nothing of the second");
    assert.ok(!("PlayerName2" in memory));
    assert.match(await browser.logTail(400), /storage: (the storage is being deleted or changed by another page|could not save).*\n?/);

    const notice = await noticeOnScreen(browser);
    assert.match(notice, /sonuçlar kaydedilmiyor/);
    assert.match(notice, /yeni kayıt açılmıyor/i);
    assert.match(notice, /yalnızca bu sayfada/, "what is not saved is said");
    assert.doesNotMatch(notice, /Error|Quota|Invalid|save|storage|IndexedDB/i, "no English or error names for the child's adult");
    assert.ok(await browser.evaluate(`document.getElementById("notice").hidden`), "no HTML band in English");
    await browser.screenshot(path.join(shots, "storage-not-saving.png"));
    await browser.waitFor(`window.oyunlab.log.some((line) => line.startsWith("storage: the save failed again (VersionError"))`, "the retried save and its failure");

    // The storage comes back: the next try writes everything the page holds.
    await browser.evaluate(unblockStorage);
    await browser.waitFor("!window.oyunlab.storage.failing", "saving to resume");
    await browser.saved();
  } finally {
    await browser.kill();
    await site.close();
  }

  // After a restart, what the clear and the failure took away is there, with the log of it.
  site = await serveSite({ port });
  browser = await launch(profile);
  try {
    await browser.enableTouch();
    await browser.open(site.url);
    // The new child's form was asked for while saves were taken: it opens again.
    await browser.waitForScene("Entry", 60);
    const store = await storeOf(browser);
    assert.equal(store.Policy, 1);
    assert.equal(store.Session, 1);
    assert.equal(store.PlayerName1, "Ayşe");
    const logFile = await logFileOf(browser);
    assert.match(logFile, /records: the store is not saving, so no new record is opened/);
    assert.match(logFile, /storage: the save failed again \(VersionError/);

    // And records open again (the guide was chosen before the failure).
    await browser.typeIntoField("inputField", "Berk");
    await browser.tapControl("oynaTiklandi");
    await browser.waitForScene("Entry 2", 30);
    await browser.saved();
    const after = await storeOf(browser);
    assert.equal(after.Session, 2);
    assert.equal(after.PlayerName2, "Berk");
    assert.equal(after.PlayerName1, "Ayşe");
  } finally {
    await browser.close();
    await site.close();
  }
});

test("storage that cannot be read at the start is never written over, and the adult is told", { timeout: 5 * 60 * 1000 }, async () => {
  const site = await serveSite({ extra: { "/blank.html": "<!doctype html><title>-</title>" } });
  const browser = await launch(newProfile());
  try {
    // What is stored, in a database this version of the page cannot open.
    await browser.open(site.url + "blank.html");
    await browser.evaluate(`new Promise((resolve, reject) => {
      const request = indexedDB.open(${JSON.stringify(folder)}, 9999);
      request.onupgradeneeded = () => request.result.createObjectStore("FILE_DATA").put({ kept: true }, "marker");
      request.onsuccess = () => { request.result.close(); resolve(true); };
      request.onerror = () => reject(request.error);
    })`);
    await browser.consentByTouch(site.url);
    await browser.registerChild("Ayşe");
    await browser.frames(10);
    const log = await browser.logTail(200);
    assert.match(log, /storage: could not load the stored data \(VersionError/);
    assert.match(log, /records: the store is not saving, so no new record is opened/);
    const notice = await noticeOnScreen(browser);
    assert.match(notice, /okunamadı/);
    assert.doesNotMatch(notice, /Error|Version|storage|IndexedDB/i);
    assert.equal(await browser.evaluate("window.oyunlab.storage.saves"), 0, "nothing was saved");
    const stored = await browser.evaluate(`new Promise((resolve, reject) => {
      const request = indexedDB.open(${JSON.stringify(folder)});
      request.onsuccess = () => {
        const db = request.result;
        const keys = db.transaction(["FILE_DATA"]).objectStore("FILE_DATA").getAllKeys();
        keys.onsuccess = () => { db.close(); resolve(keys.result); };
      };
      request.onerror = () => reject(request.error);
    })`);
    assert.deepEqual(stored, ["marker"], "what was stored is as it was");
  } finally {
    await browser.close();
    await site.close();
  }
});

test("a visit closed while the storage took no saves is told on the data screen of the next", { timeout: 5 * 60 * 1000 }, async () => {
  const profile = newProfile();
  let site = await serveSite({ extra: { "/blank.html": "<!doctype html><title>-</title>", "/oyunlab.toml": siteCodeSettings() } });
  const port = site.port;
  let browser = await launch(profile);
  try {
    await browser.consentByTouch(site.url);
    await browser.registerChild("Ayşe");
    await browser.saved();
    await browser.evaluate(blockStorage);
    await browser.waitFor("window.oyunlab.storage.failing && window.oyunlab.storage.unsavedNoted", "the failing storage, noted");
  } finally {
    await browser.kill(); // closed before saving worked again
    await site.close();
  }
  site = await serveSite({ port, extra: { "/blank.html": "<!doctype html><title>-</title>", "/oyunlab.toml": siteCodeSettings() } });
  browser = await launch(profile);
  try {
    // The blocking database goes, and what it held with it.
    await browser.open(site.url + "blank.html");
    await browser.evaluate(unblockStorage);
    await browser.open(site.url);
    await browser.dataScreenByCode();
    await browser.waitFor(`window.oyunlab.log.some((line) => /^storage: an earlier visit ended while the browser's storage took no saves: what it changed since \\S+ was not saved$/.test(line))`, "the earlier visit in the log");
    await browser.waitFor(`/^Kaydedilemeyen: önceki ziyarette .* ve sonrası\./.test(window.oyunlab.textOf("EraseStatus"))`, "the earlier visit in the data screen's status line");
    await browser.screenshot(path.join(shots, "storage-earlier-visit.png"));
    await browser.waitFor("window.oyunlab.storage.earlierVisitTold", "the note forgotten once shown");

    // Said once.
    await browser.open(site.url);
    await browser.dataScreenByCode();
    await browser.waitFor(`/^Kalıcı depolama/.test(window.oyunlab.textOf("EraseStatus"))`, "the data screen without it");
  } finally {
    await browser.close();
    await site.close();
  }
});

// The page asks for persistent storage; the data screen says whether it has it, and how
// much room the records take, in the browser's default case and once it was granted.
for (const { name, grant, persisted, says } of [
  { name: "as the browser decides", grant: false },
  { name: "granted", grant: true, persisted: true, says: /^Kalıcı depolama: var; / },
]) {
  test(`persistent storage is asked for and shown on the data screen (${name})`, { timeout: 5 * 60 * 1000 }, async () => {
    const site = await serveSite({ extra: { "/oyunlab.toml": siteCodeSettings() } });
    const browser = await launch(newProfile());
    try {
      if (grant) {
        const origin = site.url.replace(/\/$/, "");
        await browser.client.Browser.grantPermissions({ origin, permissions: ["durableStorage"] });
      }
      await browser.open(site.url);
      await browser.dataScreenByCode();
      await browser.waitFor("window.oyunlab.storage.persisted !== null && window.oyunlab.storage.usage !== null", "the answer and the measure");
      const state = await browser.evaluate("window.oyunlab.storage");
      if (persisted !== undefined) assert.equal(state.persisted, persisted);
      const asked = `storage: persistent storage ${state.persisted ? "granted" : "not granted"}`;
      await browser.waitFor(`window.oyunlab.log.some((line) => line.startsWith(${JSON.stringify(asked)}))`, "the answer in the log");
      await browser.waitFor(`/Kayıtlar: /.test(window.oyunlab.textOf("EraseStatus"))`, "the storage in the data screen's status line");
      const line = await browser.textOf("EraseStatus");
      assert.match(line, says || (state.persisted ? /^Kalıcı depolama: var; / : /^Kalıcı depolama: yok; /));
      assert.match(line, /Kayıtlar: [\d.,]+ (KB|MB) \(en çok [\d.,]+ (MB|GB)\)\./);
      await browser.screenshot(path.join(shots, `storage-persistence-${grant ? "granted" : "default"}.png`));

      // Nothing of the page lies over the game.
      assert.equal(await browser.evaluate(`document.getElementById("storage-status")`), null);
    } finally {
      await browser.close();
      await site.close();
    }
  });
}

// A phone held sideways: the storage text is in the data screen's own status line, so
// nothing lies over its buttons and "Dışa Aktar" answers a finger.
test("at 844x390@3x the storage text is on the data screen and Dışa Aktar can be tapped", { timeout: 5 * 60 * 1000 }, async () => {
  const site = await serveSite({ extra: { "/oyunlab.toml": siteCodeSettings() } });
  const browser = await launch(newProfile());
  try {
    await browser.enableTouch();
    await browser.emulate({ width: 844, height: 390, scale: 3 });
    await browser.open(site.url);
    await browser.dataScreenByCode();
    await browser.waitFor(`/^Kalıcı depolama: .*Kayıtlar: /.test(window.oyunlab.textOf("EraseStatus"))`, "the storage text in the status line");
    await browser.waitFor(`window.oyunlab.where("OpenExportPanel") !== ""`, "the export button");
    const point = await browser.where("OpenExportPanel");
    const hit = await browser.evaluate(`document.elementFromPoint(${point.x}, ${point.y}).id`);
    assert.equal(hit, "canvas", "the canvas is on top at the centre of Dışa Aktar");
    assert.equal(await browser.where("CloseExportPanel"), null);
    await browser.tap(point.x, point.y);
    await browser.waitFor(`window.oyunlab.where("CloseExportPanel") !== ""`, "the export panel open");
    await browser.screenshot(path.join(shots, "storage-line-phone.png"));
    await browser.tapControl("CloseExportPanel");
    await browser.waitFor(`window.oyunlab.where("CloseExportPanel") === ""`, "the export panel closed");
    // The text stays in the line while nothing else was written there.
    assert.match(await browser.textOf("EraseStatus"), /^Kalıcı depolama: /);
  } finally {
    await browser.close();
    await site.close();
  }
});
