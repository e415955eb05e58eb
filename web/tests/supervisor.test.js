// The supervisor's tools in a browser, by touch: "Raporu Gönder" downloads the report and
// its one panel says why it was not mailed; "Dışa Aktar" downloads the records and the
// events as CSV, with or without the children's names; "Yedekle" downloads a whole copy of
// the store, which the desktop restores.
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const test = require("node:test");
const { execFileSync } = require("node:child_process");
const { serveSite, launch, newProfile } = require("./browser");
const desktop = require("./desktop");

// A web site's settings hold the supervisor code as a hash only.
const settings = () =>
  `supervisor_codes = ["${execFileSync(desktop.executable, ["hash-code"], { input: "Deneme\n", encoding: "utf8" }).trim()}"]\n`;

/** The downloaded file whose name matches, once the browser has finished writing it. */
async function downloadedFile(folder, pattern, browser) {
  await browser.waitFor(`true`, "the page"); // keeps the page answering while the download lands
  const deadline = Date.now() + 30000; // a safety net only: the wait ends when the file is there
  for (;;) {
    const names = fs.readdirSync(folder);
    const name = names.find((n) => pattern.test(n) && !n.endsWith(".crdownload"));
    if (name) return { name, text: fs.readFileSync(path.join(folder, name), "utf8") };
    if (Date.now() > deadline) throw new Error(`${pattern} was not downloaded (in ${folder}: ${names})`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

test("in a browser \"Raporu Gönder\" downloads the report and \"Dışa Aktar\" downloads the records and events", { timeout: 5 * 60 * 1000 }, async () => {
  const site = await serveSite({ extra: { "/oyunlab.toml": settings() } });
  const browser = await launch(newProfile());
  const downloads = fs.mkdtempSync(path.join(require("node:os").tmpdir(), "oyunlab-downloads-"));
  try {
    await browser.client.Browser.setDownloadBehavior({ behavior: "allow", downloadPath: downloads });
    // A registered child first, so that there is a record to report.
    await browser.consentByTouch(site.url);
    await browser.tapControl("GirlClicked");
    await browser.tapControl("inputField");
    await browser.waitFor(`!document.getElementById("text-entry").hidden`, "the text entry");
    await browser.client.Input.insertText({ text: "Ayşe" });
    await browser.client.Input.dispatchKeyEvent({ type: "keyDown", key: "Enter", code: "Enter", windowsVirtualKeyCode: 13 });
    await browser.waitFor(`document.getElementById("text-entry").hidden`, "the end of editing");
    await browser.tapControl("oynaTiklandi");
    await browser.waitForScene("Entry 2", 30);
    await browser.saved();

    // The supervisor's way in: the child's menu, the panel and the code.
    await browser.open(site.url);
    await browser.waitForScene("Entry 1", 60);
    await browser.tapControl("AnketPanelOpen");
    await browser.tapControl("SifrePanelOpen");
    await browser.answerGate();
    await browser.tapControl("inputSifre");
    await browser.waitFor(`!document.getElementById("text-entry").hidden`, "the code entry");
    await browser.client.Input.insertText({ text: "Deneme" });
    await browser.client.Input.dispatchKeyEvent({ type: "keyDown", key: "Enter", code: "Enter", windowsVirtualKeyCode: 13 });
    await browser.waitForScene("DataScene", 60);
    assert.equal(await browser.evaluate(`document.querySelectorAll("#downloads, .dialog").length`), 0,
      "no download bar and no page dialog beside the game's own");

    // "Raporu Gönder": the report downloads, and the game's one panel says why it was not mailed.
    await browser.tapControl("ClickedMain");
    const report = await downloadedFile(downloads, /^Data\.txt$/, browser);
    assert.match(report.text, /Ayşe/);
    assert.match(await browser.logTail(), /mail: the report was not sent: SMTP is impossible in a browser.*handed to the browser as a download/);
    await browser.tapControl("CloseMailPanel");
    assert.equal(await browser.evaluate("window.oyunlab.downloads"), 1);

    // "Dışa Aktar" → "Adlarla": every file downloads, the data package too.
    await browser.tapControl("OpenExportPanel");
    await browser.tapControl("ExportWithNames");
    const records = await downloadedFile(downloads, /^oyunlab-kayitlar-\d.*\.csv$/, browser);
    assert.match(records.text.split("\r\n")[0], /player_name/);
    assert.match(records.text, /Ayşe/);
    const zone = await browser.evaluate("Intl.DateTimeFormat().resolvedOptions().timeZone");
    assert.ok(records.text.split("\r\n")[1].includes("," + zone + ","), `the browser's time zone ${zone} in ${records.text}`);
    const events = await downloadedFile(downloads, /^oyunlab-olaylar-.*\.csv$/, browser);
    assert.match(events.text.split("\r\n")[0], /^event,participant,session,play,game,kind,time_ms,item,x,y,wall_time,stimulus,answer,time_zone/);
    const plays = await downloadedFile(downloads, /^oyunlab-oyunlar-.*\.csv$/, browser);
    assert.match(plays.text.split("\r\n")[0], /^play,participant,session,game,started_at/);
    const dataPackage = JSON.parse((await downloadedFile(downloads, /^datapackage\.json$/, browser)).text);
    assert.deepEqual(dataPackage.resources.map((resource) => resource.name), ["records", "events", "plays"]);
    assert.match(await browser.logTail(), /export: every file handed to the browser as downloads/);

    // "Adlar olmadan": the records without the name.
    await browser.tapControl("OpenExportPanel");
    await browser.tapControl("ExportPseudonymous");
    const pseudonymous = await downloadedFile(downloads, /^oyunlab-kayitlar-adsiz-.*\.csv$/, browser);
    assert.doesNotMatch(pseudonymous.text, /Ayşe/);
    assert.doesNotMatch(pseudonymous.text.split("\r\n")[0], /player_name/);
    assert.equal(await browser.evaluate("window.oyunlab.downloads"), 9);

    // "Yedekle": a whole copy of the store downloads, and the desktop restores it with every record.
    await browser.tapControl("OpenExportPanel");
    await browser.tapControl("BackUpStore");
    const backup = await downloadedFile(downloads, /^oyunlab-yedek-\d{8}-\d{6}\.sqlite3$/, browser);
    assert.ok(backup.text.startsWith("SQLite format 3\0"), "the backup is an SQLite file");
    const restored = desktop.newDataFolder();
    fs.rmSync(restored, { recursive: true, force: true });
    desktop.run(["restore", path.join(downloads, backup.name), "--data-dir", restored]);
    // The record with its stamps (the participant ID) and the consent given: more than the keys.
    assert.match(desktop.run(["export", "--format", "csv", "--data-dir", restored]), /Ayşe.*,P-[0-9A-Z]{4}-/);
    assert.match(desktop.run(["export", "--format", "csv", "--consents", "--data-dir", restored]).split("\r\n")[1],
      /^1,/, "the backup holds the consent");
    assert.equal(await browser.evaluate("window.oyunlab.downloads"), 10);
  } finally {
    await browser.close();
    await site.close();
  }
});
