// The usual way out of the game in a browser is closing or reloading its tab: the play on
// screen is closed then ("left", way "closed") and its record stamped as a quit stamps it;
// a page gone before that save was acknowledged leaves the play to the next start, which
// closes it as interrupted. Never left open, never closed twice.
"use strict";

const assert = require("node:assert/strict");
const test = require("node:test");
const { serveSite, launch, newProfile, readDataFolder } = require("./browser");
const desktop = require("./desktop");

// Each way a page goes, from the tab the play is in; `again` is the tab the game is opened
// in afterwards (the same one unless it was closed).
const ways = [
  { name: "a real navigation to another page", go: async (tab) => tab.open("about:blank") },
  {
    name: "a reload",
    go: async (tab) => {
      const loaded = tab.client.Page.loadEventFired();
      await tab.client.Page.reload({ ignoreCache: false });
      await loaded;
    },
  },
  { name: "closing the tab (Page.close)", go: async (tab) => tab.client.Page.close(), closesTab: true },
];

for (const way of ways) {
  test(`${way.name} during a play closes it once: as closed with its record stamped, or at the next start as interrupted`, { timeout: 5 * 60 * 1000 }, async (t) => {
    const site = await serveSite();
    const browser = await launch(newProfile());
    try {
      // A returning child: registered in an earlier page, whose game button opens record 2
      // in the play's page, so that this page's quit stamps it (a quit stamps only a record
      // a later counter opened). One tab holds the game at a time: the first one goes blank.
      await browser.consentByTouch(site.url);
      await browser.registerChild("Ayşe");
      await browser.saved();
      await browser.open("about:blank");
      const tab = await browser.openTab();
      await tab.enableTouch();
      await tab.open(site.url);
      await tab.waitForScene("Entry 1", 60);
      await tab.tapControl("MatchClick");
      await tab.waitForScene("Match", 60);
      await tab.frames(60);
      await tab.saved();

      await way.go(tab);
      const again = way.closesTab ? browser : tab;
      if (way.closesTab) {
        try {
          await tab.client.close();
        } catch {}
      }
      await again.open(site.url);
      await again.waitForScene("Entry 1", 60);
      await again.saved();

      const folder = desktop.folderFrom(await readDataFolder(again));
      const events = JSON.parse(desktop.run(["export", "--events", "--format", "json", "--data-dir", folder])).rows;
      const started = events.filter((e) => e.kind === "play_started" && e.game === "Shapes");
      assert.equal(started.length, 1, JSON.stringify(events));
      const lefts = events.filter((e) => e.play === started[0].play && e.kind === "left");
      assert.equal(lefts.length, 1, `one left event: ${JSON.stringify(events)}`);
      const left = lefts[0];
      assert.ok(["closed", "interrupted"].includes(left.item), `the way ${left.item}`);
      const last = events.filter((e) => e.play === left.play && e.event < left.event).at(-1);
      const store = desktop.dumpStore(folder);
      assert.equal(store.ShapesNotFinished2, "TerkEtti", JSON.stringify(store));
      assert.ok(Number.isInteger(store.ShapesTime2), JSON.stringify(store));
      const record = JSON.parse(desktop.run(["export", "--format", "json", "--data-dir", folder])).rows[1];
      assert.ok(record.ended_at, "the record has an end");
      t.diagnostic(`the play was ${left.item}`);
      if (left.item === "closed") {
        // Stamped as a quit stamps it: ExitTime and DayTime as the report file shows them.
        assert.ok(Number.isInteger(store.ExitTime2), JSON.stringify(store));
        assert.match(store.DayTime2, /^\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d$/);
        assert.equal(record.day_time, store.DayTime2);
      } else {
        // The save did not reach the storage before the page went: the next start closed it
        // at its last event.
        assert.equal(left.time_ms, last.time_ms);
        assert.ok((await again.logTail(400)).includes("was left open by an earlier run"));
      }
    } finally {
      await browser.close();
      await site.close();
    }
  });
}
