// The browser build's sync with the real study server and a real PostgreSQL: enrolment by a
// code typed on the data screen, every event in the database exactly once after a play,
// offline and back, a reload while a reply is held back, the page being left; and CORS
// keeping out a page of another origin.
"use strict";

const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const path = require("node:path");
const test = require("node:test");
const { serveSite, launch, newProfile, readDataFolder, siteCodeSettings, root } = require("./browser");
const desktop = require("./desktop");
const { startDatabase, makeStudySite, startServer, psql } = require("./studyserver");

const shots = process.env.OYUNLAB_WEB_SHOTS || path.join(root, "build-web", "shots");

/** The events the page's store holds now (once saved), as the desktop's export reads them. */
async function deviceEvents(browser) {
  await browser.saved();
  const folder = desktop.folderFrom(await readDataFolder(browser));
  return JSON.parse(desktop.run(["export", "--events", "--format", "json", "--data-dir", folder])).rows;
}

/** The events the page's store holds now (once saved), counted in the store itself: the
 * export adds a closing row to a play still open. */
async function storedEventCount(browser) {
  await browser.saved();
  const folder = desktop.folderFrom(await readDataFolder(browser));
  const count = execFileSync("sqlite3", [path.join(folder, "prefs.sqlite3"), "SELECT count(*) FROM events"], { encoding: "utf8" });
  return Number(count.trim());
}

function serverEvents(database, device) {
  return Number(psql(database, `SELECT count(*) FROM events WHERE device_id = '${device}'`));
}

function countLines(browser, prefix) {
  return browser.evaluate(`window.oyunlab.log.filter((line) => line.startsWith(${JSON.stringify(prefix)})).length`);
}

/** Waits until the page's sync has said "everything is acknowledged" more than `before` times. */
async function synced(browser, before) {
  await browser.waitFor(
    `window.oyunlab.log.filter((line) => line.startsWith("sync: everything is acknowledged")).length > ${before}`,
    "a whole sync",
  );
}

/** A play of Shapes: a few touches on the board, then the held menu button leaves it. */
async function playShapes(browser, site) {
  await browser.open(site.url + "?scene=Match");
  await browser.waitForScene("Match", 60);
  await browser.frames(30);
  for (const [x, y] of [[400, 400], [640, 300], [900, 500], [500, 600]]) await browser.tap(x, y);
  await browser.holdControl("RouterShapesButton", `(window.oyunlab.sceneFrames["RouterShapes"] || {}).frames > 0`, "the router");
}

/** Holds the reply of the next sync request that carries events, after the server answered
 * it (DevTools' Fetch domain); the others go on. */
async function holdNextBatch(browser) {
  const Fetch = browser.client.Fetch;
  let held = null;
  let unsubscribe = null;
  const paused = new Promise((resolve) => {
    unsubscribe = Fetch.requestPaused(async (event) => {
      if (!held && /"rows":\[\{/.test(event.request.postData || "")) {
        held = event;
        resolve(event);
      } else await Fetch.continueRequest({ requestId: event.requestId }).catch(() => {});
    });
  });
  await Fetch.enable({ patterns: [{ urlPattern: "*/v1/sync", requestStage: "Response" }] });
  return {
    paused,
    stop: async () => {
      unsubscribe();
      await Fetch.disable();
    },
  };
}

async function setUp() {
  const database = startDatabase();
  const study = makeStudySite(database.url);
  const extra = {};
  const site = await serveSite({ extra });
  const server = await startServer(database.url, [site.url.replace(/\/$/, "")]);
  extra["/oyunlab.toml"] = siteCodeSettings() + `sync_server = "${server.url}"\n`;
  extra["/pagehide-ran"] = "";
  return { database, study, site, server };
}

async function tearDown({ database, site, server }, browser) {
  if (browser) await browser.close();
  await site.close();
  await server.stop();
  database.stop();
}

/** Consent, a child, and the device enrolled on the data screen with the typed code. */
async function enrolledPage(browser, setup, { firstOffline = false } = {}) {
  await browser.consentByTouch(setup.site.url);
  await browser.registerChild("Ada");
  await browser.saved();
  await browser.open(setup.site.url);
  await browser.dataScreenByCode();
  await browser.tapControl("OpenExportPanel");
  await browser.tapControl("OpenServerPanel");
  await browser.typeIntoField("EnrolmentCode", setup.study.code);
  if (firstOffline) {
    // The adult is told on the panel, in Turkish only, that the enrolment did not go through,
    // and why; the English reason is the log's.
    await browser.client.Network.enable();
    await browser.client.Network.emulateNetworkConditions({ offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await browser.tapControl("ConnectToServer");
    await browser.waitFor(`window.oyunlab.textOf("SyncStatus") === "Sunucuya bağlanılamadı: sunucudan yanıt yok; adresi ve ağ bağlantısını denetleyin."`, "the failed enrolment on the panel");
    await browser.waitFor(`window.oyunlab.log.find((line) => line.startsWith("sync: no enrolment: no reply from the server"))`, "the English reason in the log");
    assert.equal(psql(setup.database.url, "SELECT count(*) FROM devices"), "0");
    await browser.client.Network.emulateNetworkConditions({ offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  }
  await browser.tapControl("ConnectToServer");
  const line = await browser.waitFor(`window.oyunlab.log.find((line) => line.startsWith("sync: enrolled as device "))`, "the enrolment");
  await synced(browser, 0);
  return /device (\S+) /.exec(line)[1];
}

test("a page enrolled by a typed code sends every event exactly once: after a play, offline and back, across a reload mid-reply and a reply lost to the network", { timeout: 20 * 60 * 1000 }, async () => {
  const setup = await setUp();
  const browser = await launch(newProfile());
  try {
    const device = await enrolledPage(browser, setup, { firstOffline: true });
    await browser.frames(40);
    await browser.screenshot(path.join(shots, "sync-server-panel.png"));
    // The adult's panel: nothing unsent, and when the last sync succeeded.
    await browser.waitFor(`window.oyunlab.textOf("SyncStatus").includes("Gönderilmemiş: 0 kayıt, 0 olay.")`, "the panel's counts");
    assert.match(await browser.textOf("SyncStatus"), /Son başarılı gönderim: \d{4}-\d\d-\d\d \d\d:\d\d \(UTC\)/);
    // The token is in the page's store only, never in the site's files.
    assert.ok(!setup.site.requests.some((name) => name.includes("token")));

    // A play, then its sync.
    let done = await countLines(browser, "sync: everything is acknowledged");
    await playShapes(browser, setup.site);
    await synced(browser, done);
    let events = await deviceEvents(browser);
    assert.ok(events.length > 0, "the play wrote events");
    assert.equal(serverEvents(setup.database.url, device), events.length, "every event once after the play");

    // Offline: the play is kept, its sync fails and says why; back online it goes, once.
    await browser.client.Network.enable();
    await browser.client.Network.emulateNetworkConditions({ offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await browser.waitFor("navigator.onLine === false", "the page offline");
    const failures = await countLines(browser, "sync: no reply from the server");
    await playShapes(browser, setup.site);
    await browser.waitFor(
      `window.oyunlab.log.filter((line) => line.startsWith("sync: no reply from the server")).length > ${failures}`,
      "the failed sync while offline",
    );
    const offlineEvents = await deviceEvents(browser);
    assert.ok(offlineEvents.length > events.length);
    assert.equal(serverEvents(setup.database.url, device), events.length, "nothing arrived while offline");
    done = await countLines(browser, "sync: everything is acknowledged");
    await browser.client.Network.emulateNetworkConditions({ offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await synced(browser, done);
    events = await deviceEvents(browser);
    assert.equal(serverEvents(setup.database.url, device), events.length, "every event once after coming back");

    // A reply held back by the browser after the server committed, and the page reloaded:
    // the next visit sends the same rows again, and the server keeps them once.
    const Fetch = browser.client.Fetch;
    let held = await holdNextBatch(browser);
    await playShapes(browser, setup.site);
    let heldRows = JSON.parse((await held.paused).request.postData).events.rows.length;
    assert.equal(serverEvents(setup.database.url, device), events.length + heldRows, "the server committed the held request");
    // Reloaded while the reply is still held, so that it never reaches the page.
    await browser.open(setup.site.url);
    await held.stop();
    await synced(browser, 0);
    const sent = await browser.evaluate(`window.oyunlab.log.filter((line) => /^sync: sending [1-9]/.test(line)).length`);
    assert.ok(sent > 0, "the reloaded page sent the unacknowledged rows again");
    events = await deviceEvents(browser);
    assert.equal(serverEvents(setup.database.url, device), events.length, "nothing doubled by the resend");

    // The network gone while the reply is under way: not acknowledged, said, and sent again
    // when the network is back; the server keeps it once.
    held = await holdNextBatch(browser);
    await playShapes(browser, setup.site);
    heldRows = JSON.parse((await held.paused).request.postData).events.rows.length;
    assert.equal(serverEvents(setup.database.url, device), events.length + heldRows);
    const lost = await countLines(browser, "sync: no reply from the server");
    await Fetch.failRequest({ requestId: (await held.paused).requestId, errorReason: "InternetDisconnected" });
    await held.stop();
    await browser.waitFor(
      `window.oyunlab.log.filter((line) => line.startsWith("sync: no reply from the server")).length > ${lost}`,
      "the lost reply said in the log",
    );
    done = await countLines(browser, "sync: everything is acknowledged");
    await synced(browser, done);
    events = await deviceEvents(browser);
    assert.equal(serverEvents(setup.database.url, device), events.length, "nothing doubled by the retry");
    assert.equal(psql(setup.database.url, "SELECT count(*) FROM quarantine"), "0");
  } finally {
    await tearDown(setup, browser);
  }
});

// The page's folder in IndexedDB, and a newer version of it opened by another page: every
// save of this one fails until that database is deleted again (the page then writes all).
const folder = "/home/web_user/.local/share/oyunlab";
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

test("rows the browser's storage has not taken are not sent; once it takes them they go, once", { timeout: 10 * 60 * 1000 }, async () => {
  const setup = await setUp();
  const browser = await launch(newProfile());
  try {
    const device = await enrolledPage(browser, setup);
    await browser.open(setup.site.url + "?scene=Match");
    await browser.waitForScene("Match", 60);
    await synced(browser, 0);
    const before = serverEvents(setup.database.url, device);
    const started = await browser.evaluate("window.oyunlab.sync.started");
    await browser.evaluate(blockStorage);
    await browser.waitFor("window.oyunlab.storage.failing", "the failing storage to be seen");
    for (const [x, y] of [[400, 400], [640, 300], [900, 500]]) await browser.tap(x, y);
    await browser.holdControl("RouterShapesButton", `(window.oyunlab.sceneFrames["RouterShapes"] || {}).frames > 0`, "the router");
    // The play's end asked for a sync, which a page starts at the end of the next frame
    // when it may; ten frames later and after a retried save failed, none went.
    await browser.frames(10);
    await browser.waitFor(`window.oyunlab.log.some((line) => line.startsWith("storage: the save failed again"))`, "the retried save");
    assert.equal(await browser.evaluate("window.oyunlab.sync.started"), started, "no request while the storage lags");
    assert.equal(serverEvents(setup.database.url, device), before);

    const done = await countLines(browser, "sync: everything is acknowledged");
    await browser.evaluate(unblockStorage);
    await browser.waitFor("!window.oyunlab.storage.failing", "saving to resume");
    await synced(browser, done);
    const events = await deviceEvents(browser);
    assert.ok(events.length > before);
    assert.equal(serverEvents(setup.database.url, device), events.length);
  } finally {
    await tearDown(setup, browser);
  }
});

/** The server's log lines for the batches it took from `device`, as {events, after, through}. */
function takenBatches(server, device) {
  const pattern = new RegExp(`^oyunlab-server: sync: device ${device} took (\\d+) events \\((\\d+), (\\d+)\\]`, "gm");
  return [...server.output().matchAll(pattern)].map((m) => ({ events: Number(m[1]), after: Number(m[2]), through: Number(m[3]) }));
}

/** Waits, in rounds of the server's own progress, until it has logged more than `before`
 * batches of `device`; the bound is a count of rounds, never a verdict of speed. */
async function nextBatch(server, device, before, rounds = 1200) {
  for (let round = 0; round < rounds; round++) {
    const batches = takenBatches(server, device);
    if (batches.length > before) return batches[before];
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.fail(`the server took no batch from device ${device} in ${rounds} rounds; it said:\n${server.output().slice(-3000)}`);
}

/** Whether the page's pagehide handlers ran: the beacon of the last one reached the site,
 * within a bound of rounds (a beacon is queued by the browser as the handler runs). */
async function pagehideRan(site, rounds = 300) {
  for (let round = 0; round < rounds; round++) {
    if (site.requests.includes("/pagehide-ran")) return true;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return false;
}

function serverEventNumbers(database, device) {
  const text = psql(database, `SELECT coalesce(string_agg(number::text, ',' ORDER BY number), '') FROM events WHERE device_id = '${device}'`);
  return text ? text.split(",").map(Number) : [];
}

async function storedEventNumbers(browser) {
  await browser.saved();
  const folder = desktop.folderFrom(await readDataFolder(browser));
  const text = execFileSync("sqlite3", [path.join(folder, "prefs.sqlite3"), "SELECT id FROM events ORDER BY id"], { encoding: "utf8" });
  return text.split("\n").filter(Boolean).map(Number);
}

// The page left in the middle of a play, played slowed down as a loaded tablet is (DevTools'
// CPU throttling, so saves and frames interleave as they do there) and with more touches
// than one last batch may carry: what the last batch
// carries is a whole range of saved events, what it could not carry goes at the next
// visit, and the server holds every event once.
for (const { taps, name } of [
  { taps: 4, name: "a few touches" },
  { taps: 110, name: "more touches than one last batch carries" },
]) {
  test(`a page being left sends its saved events with keepalive, whole; the rest goes at the next visit, once (${name})`, { timeout: 15 * 60 * 1000 }, async (t) => {
    const setup = await setUp();
    const browser = await launch(newProfile());
    try {
      const device = await enrolledPage(browser, setup);
      await browser.open(setup.site.url + "?scene=Match");
      await browser.waitForScene("Match", 60);
      await synced(browser, 0); // the start's sync, before the play's touches
      await browser.waitFor("window.oyunlab.sync.started === window.oyunlab.sync.answered", "no request under way");
      await browser.frames(30);
      await browser.client.Emulation.setCPUThrottlingRate({ rate: 6 });
      for (let tap = 0; tap < taps; tap++) await browser.tap(300 + ((tap * 97) % 700), 250 + ((tap * 53) % 400));
      const stored = await storedEventNumbers(browser);
      const before = takenBatches(setup.server, device).length;
      const acknowledged = serverEventNumbers(setup.database.url, device);
      assert.ok(acknowledged.length < stored.length, "the play's events wait for its end");
      // Registered after the page's own: its beacon says the page's pagehide handlers ran.
      await browser.evaluate(`addEventListener("pagehide", () => navigator.sendBeacon("/pagehide-ran", "")); true`);
      await browser.client.Emulation.setCPUThrottlingRate({ rate: 1 });
      await browser.open("about:blank");

      // Under load Chromium sometimes ends a page without running its pagehide handlers at
      // all: then nothing can go, and the next visit sends everything (checked below).
      if (await pagehideRan(setup.site)) {
        const last = await nextBatch(setup.server, device, before);
        const numbers = serverEventNumbers(setup.database.url, device);
        // Whole: every saved event up to the batch's end, none missing, none beyond what was saved.
        assert.deepEqual(numbers, stored.filter((n) => n <= last.through), "the last batch arrived whole");
        assert.ok(last.through <= stored[stored.length - 1]);
        if (stored.length - acknowledged.length <= 100) assert.equal(last.through, stored[stored.length - 1], "a small last batch carries every saved event");
        else assert.ok(last.through < stored[stored.length - 1], "a long play's events do not all fit in one last batch");
      } else t.diagnostic("the browser ran no pagehide handler as the page went; only the next visit is checked");

      // The next visit sends what the last batch did not carry, and nothing twice.
      await browser.open(setup.site.url);
      await synced(browser, 0);
      const device_events = await storedEventNumbers(browser);
      assert.deepEqual(serverEventNumbers(setup.database.url, device), device_events, "every event once after the next visit");
      assert.equal(psql(setup.database.url, "SELECT count(*) FROM quarantine"), "0");
    } finally {
      await tearDown(setup, browser);
    }
  });
}

test("a page of another origin is refused: no reply, no device enrolled", { timeout: 5 * 60 * 1000 }, async () => {
  const setup = await setUp();
  const other = await serveSite();
  const browser = await launch(newProfile());
  try {
    await browser.open(other.url);
    const answer = await browser.evaluate(`fetch(${JSON.stringify(setup.server.url + "/v1/enrol")}, {
      method: "POST", headers: {"Content-Type": "application/json"},
      body: JSON.stringify({code: ${JSON.stringify(setup.study.code)}, app_version: "0.1.0", label: "x"})
    }).then((r) => "status " + r.status, (e) => "refused: " + e.message)`);
    assert.match(answer, /^refused: /);
    assert.equal(psql(setup.database.url, "SELECT count(*) FROM devices"), "0");
    // The site's own origin is served, on the same server.
    await browser.open(setup.site.url);
    const own = await browser.evaluate(`fetch(${JSON.stringify(setup.server.url + "/v1/enrol")}, {
      method: "POST", headers: {"Content-Type": "application/json"}, body: JSON.stringify({code: "NOT-ACODE", app_version: "0.1.0"})
    }).then((r) => "status " + r.status, (e) => "refused: " + e.message)`);
    assert.equal(own, "status 404");
  } finally {
    await other.close();
    await tearDown(setup, browser);
  }
});
