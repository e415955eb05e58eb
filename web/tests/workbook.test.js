// The data screen's export in a browser downloads the workbook beside the CSV files, and a
// spreadsheet reads it as the desktop's: numbers as numbers, Turkish letters as typed, and a
// name that begins like a formula kept as text (never run).
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const test = require("node:test");
const { execFileSync } = require("node:child_process");
const { serveSite, launch, newProfile } = require("./browser");
const desktop = require("./desktop");

// Debian's python3, whose openpyxl is python3-openpyxl, before any other on the PATH.
const python = fs.existsSync("/usr/bin/python3") ? "/usr/bin/python3" : "python3";

const settings = () =>
  `supervisor_codes = ["${execFileSync(desktop.executable, ["hash-code"], { input: "Deneme\n", encoding: "utf8" }).trim()}"]\n`;

const formulaName = "=Şu+1";
const info = "Ayşe'nin notu; ğüşİıöç";

async function downloaded(folder, pattern, browser) {
  await browser.waitFor(`true`, "the page"); // keeps the page answering while the download lands
  const deadline = Date.now() + 30000; // a safety net only: the wait ends when the file is there
  for (;;) {
    const name = fs.readdirSync(folder).find((n) => pattern.test(n) && !n.endsWith(".crdownload"));
    if (name) return path.join(folder, name);
    if (Date.now() > deadline) throw new Error(`${pattern} was not downloaded (in ${folder}: ${fs.readdirSync(folder)})`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

async function typeInto(browser, control, text) {
  await browser.tapControl(control);
  await browser.waitFor(`!document.getElementById("text-entry").hidden`, `the entry of ${control}`);
  await browser.client.Input.insertText({ text });
  await browser.client.Input.dispatchKeyEvent({ type: "keyDown", key: "Enter", code: "Enter", windowsVirtualKeyCode: 13 });
  await browser.waitFor(`document.getElementById("text-entry").hidden`, "the end of editing");
}

// The first record's cells as openpyxl sees them: value and openpyxl's cell type.
const readRecords = [
  "import json, sys, openpyxl",
  "book = openpyxl.load_workbook(sys.argv[1])",
  "sheet = book['records']",
  "header = [c.value for c in sheet[1]]",
  "row = dict(zip(header, sheet[2]))",
  "cell = lambda name: {'value': row[name].value, 'type': row[name].data_type, 'python': type(row[name].value).__name__}",
  "formulas = [f'{s.title}!{c.coordinate}' for s in book for r in s.iter_rows() for c in r if c.data_type == 'f']",
  "print(json.dumps({'sheets': book.sheetnames, 'name': cell('player_name'), 'info': cell('player_info'),",
  "  'session': cell('session'), 'formulas': formulas}))",
].join("\n");

test("in a browser the data screen's export downloads a workbook a spreadsheet reads with its types", { timeout: 5 * 60 * 1000 }, async () => {
  const site = await serveSite({ extra: { "/oyunlab.toml": settings() } });
  const browser = await launch(newProfile());
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), "oyunlab-downloads-"));
  try {
    await browser.client.Browser.setDownloadBehavior({ behavior: "allow", downloadPath: downloads });
    await browser.consentByTouch(site.url);
    await browser.tapControl("GirlClicked");
    await typeInto(browser, "inputField", formulaName);
    await typeInto(browser, "inputFieldInfo", info);
    await browser.tapControl("oynaTiklandi");
    await browser.waitForScene("Entry 2", 30);
    await browser.saved();

    await browser.open(site.url);
    await browser.waitForScene("Entry 1", 60);
    await browser.tapControl("AnketPanelOpen");
    await browser.tapControl("SifrePanelOpen");
    await browser.answerGate();
    await typeInto(browser, "inputSifre", "Deneme");
    await browser.waitForScene("DataScene", 60);
    await browser.tapControl("OpenExportPanel");
    await browser.tapControl("ExportWithNames");

    const workbook = await downloaded(downloads, /^oyunlab-tablolar-\d{8}-\d{6}\.xlsx$/, browser);
    await downloaded(downloads, /^datapackage\.json$/, browser);
    const cells = JSON.parse(execFileSync(python, ["-c", readRecords, workbook], { encoding: "utf8" }));
    assert.deepEqual(cells.sheets.slice(0, 3), ["records", "events", "plays"]);
    assert.deepEqual(cells.name, { value: formulaName, type: "s", python: "str" }, "the formula-like name is not text");
    assert.deepEqual(cells.info, { value: info, type: "s", python: "str" }, "the Turkish letters changed");
    assert.equal(cells.session.type, "n");
    assert.equal(cells.session.python, "int", "the session is not a number");
    assert.deepEqual(cells.formulas, [], "a cell of the workbook is a formula");
    await browser.waitFor(`/^İndirildi: .*Excel \\(\\.xlsx\\)/.test(window.oyunlab.textOf("EraseStatus"))`,
      "the data screen saying the workbook came too");
  } finally {
    await browser.close();
    await site.close();
    fs.rmSync(downloads, { recursive: true, force: true });
  }
});
