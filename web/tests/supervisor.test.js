// The supervisor's tools in a browser: "Raporu Gönder" explains that a page cannot mail
// and offers the report as a download; the records and events download as CSV and JSON,
// pseudonymous by choice.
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

async function downloadedFile(folder, name, browser) {
  const file = path.join(folder, name);
  await browser.waitFor(`true`, "the page"); // keeps the page answering while the download lands
  const deadline = Date.now() + 30000;
  while (!fs.existsSync(file)) {
    if (Date.now() > deadline) throw new Error(`${name} was not downloaded (in ${folder}: ${fs.readdirSync(folder)})`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return fs.readFileSync(file, "utf8");
}

test("in a browser the report is offered as a download and the records export as files", { timeout: 5 * 60 * 1000 }, async () => {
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
    await browser.tapControl("inputSifre");
    await browser.waitFor(`!document.getElementById("text-entry").hidden`, "the code entry");
    await browser.client.Input.insertText({ text: "Deneme" });
    await browser.client.Input.dispatchKeyEvent({ type: "keyDown", key: "Enter", code: "Enter", windowsVirtualKeyCode: 13 });
    await browser.waitForScene("DataScene", 60);
    await browser.waitFor(`!document.getElementById("downloads").hidden`, "the download buttons");
    await browser.tapControl("ClickedMain");
    await browser.waitFor(`!document.getElementById("report-dialog").hidden`, "the no-mail dialog");
    assert.match(await browser.evaluate(`document.getElementById("report-dialog").textContent`), /SMTP/);
    assert.match(await browser.logTail(), /mail: the report was not sent: SMTP is impossible in a browser/);

    await browser.evaluate(`document.getElementById("report-download").click()`);
    const report = await downloadedFile(downloads, "Data.txt", browser);
    assert.match(report, /Ayşe/);

    await browser.evaluate(`document.querySelector('[data-export="records.csv"]').click()`);
    const csv = await downloadedFile(downloads, "oyunlab-records.csv", browser);
    assert.match(csv.split("\r\n")[0], /PlayerName/);
    assert.match(csv, /Ayşe/);

    await browser.evaluate(`document.getElementById("pseudonymous").checked = true`);
    await browser.evaluate(`document.querySelector('[data-export="records.json"]').click()`);
    const records = JSON.parse(await downloadedFile(downloads, "oyunlab-records.json", browser));
    assert.equal(records.length, 1);
    assert.ok(!("PlayerName" in records[0]) && !("PlayerInfo" in records[0]), "pseudonymous records hold no name");
    assert.match(records[0].participant, /^P-/);

    await browser.evaluate(`document.querySelector('[data-export="events.csv"]').click()`);
    const events = await downloadedFile(downloads, "oyunlab-events.csv", browser);
    assert.match(events.split("\r\n")[0], /^event,participant,session,play,game,kind,time_ms,item,x,y/);
    assert.doesNotMatch(events, /Ayşe/);
  } finally {
    await browser.close();
    await site.close();
  }
});
