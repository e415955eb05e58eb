// The supervisor's tools in a browser, by touch: "Raporu Gönder" downloads the report and
// its one panel says why it was not mailed; "Dışa Aktar" downloads the records and the
// events as CSV, with or without the children's names.
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const test = require("node:test");
const { serveSite, launch, newProfile } = require("./browser");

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
  const site = await serveSite();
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

    await browser.open(site.url + "?scene=DataScene");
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

    // "Dışa Aktar" → "Adlarla": both files download.
    await browser.tapControl("OpenExportPanel");
    await browser.tapControl("ExportWithNames");
    const records = await downloadedFile(downloads, /^oyunlab-kayitlar-\d.*\.csv$/, browser);
    assert.match(records.text.split("\r\n")[0], /PlayerName/);
    assert.match(records.text, /Ayşe/);
    const events = await downloadedFile(downloads, /^oyunlab-olaylar-.*\.csv$/, browser);
    assert.match(events.text.split("\r\n")[0], /^event,participant,session,play,game,kind,time_ms,item,x,y/);
    assert.match(await browser.logTail(), /export: both files handed to the browser as downloads/);

    // "Adlar olmadan": the records without the name.
    await browser.tapControl("OpenExportPanel");
    await browser.tapControl("ExportPseudonymous");
    const pseudonymous = await downloadedFile(downloads, /^oyunlab-kayitlar-adsiz-.*\.csv$/, browser);
    assert.doesNotMatch(pseudonymous.text, /Ayşe/);
    assert.doesNotMatch(pseudonymous.text.split("\r\n")[0], /PlayerName/);
    assert.equal(await browser.evaluate("window.oyunlab.downloads"), 5);
  } finally {
    await browser.close();
    await site.close();
  }
});
