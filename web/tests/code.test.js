// The supervisor code on a web site: the site's settings file is public, so it takes
// only hashes (a plain code there is refused and the panel says so); a hash from
// `oyunlab hash-code` opens the data screen; the code is typed as dots until "Göster";
// no page address opens the data screen.
"use strict";

const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const test = require("node:test");
const { serveSite, launch, newProfile } = require("./browser");
const desktop = require("./desktop");

const hashOf = (code) =>
  execFileSync(desktop.executable, ["hash-code"], { input: code + "\n", encoding: "utf8" }).trim();

const text = (browser, name) => browser.evaluate(`window.oyunlab.where(${JSON.stringify("=" + name)})`);
const entryType = (browser) => browser.evaluate(`document.getElementById("text-entry").type`);

/** The entry screen's code panel, opened by touch after the consent and the guide. */
async function openCodePanel(browser, url) {
  await browser.consentByTouch(url);
  await browser.tapControl("GirlClicked");
  await browser.tapControl("GozetmenClick");
  await browser.answerGate();
  await browser.tapControl("inputSifre");
  await browser.waitFor(`!document.getElementById("text-entry").hidden`, "the text entry");
}

async function typeAndEnter(browser, code) {
  await browser.client.Input.insertText({ text: code });
  await browser.client.Input.dispatchKeyEvent({ type: "keyDown", key: "Enter", code: "Enter", windowsVirtualKeyCode: 13 });
}

test("a plain code in the site's settings is refused and the panel says so", { timeout: 5 * 60 * 1000 }, async () => {
  const site = await serveSite({ extra: { "/oyunlab.toml": 'supervisor_codes = ["Kaplan", "kaplan"]\n' } });
  const browser = await launch(newProfile());
  try {
    await openCodePanel(browser, site.url);
    await typeAndEnter(browser, "Kaplan");
    await browser.waitFor(`window.oyunlab.where("=CodeMessage") !== ""`, "the panel's answer");
    assert.match(await text(browser, "CodeMessage"), /kod açık yazılmış.*yalnızca kodun özeti/);
    await browser.frames(30);
    assert.equal(await browser.evaluate("window.oyunlab.scene"), "Entry");
    const log = await browser.logTail(200);
    assert.match(log, /element 1 of supervisor_codes is a code in plain text, and anyone can read a web site's settings file/);
    assert.doesNotMatch(log, /Kaplan|kaplan/, "the log never holds a code");
  } finally {
    await browser.close();
    await site.close();
  }
});

test("a hash opens the data screen with its code, typed as dots until Göster", { timeout: 5 * 60 * 1000 }, async () => {
  const settings = `supervisor_codes = ["${hashOf("Kaplan")}", "${hashOf("kaplan")}"]\n`;
  const site = await serveSite({ extra: { "/oyunlab.toml": settings } });
  const browser = await launch(newProfile());
  try {
    await openCodePanel(browser, site.url);
    assert.equal(await entryType(browser), "password", "the browser's own field shows dots");
    await typeAndEnter(browser, "Kaplam");
    await browser.waitFor(`window.oyunlab.where("=CodeMessage") !== ""`, "the panel's answer");
    assert.equal(await text(browser, "CodeMessage"), "Kod yanlış. Yeniden deneyin.");
    assert.equal(await browser.evaluate("window.oyunlab.scene"), "Entry");

    await browser.waitFor(`!document.getElementById("text-entry").hidden`, "the field ready again");
    await browser.waitFor(`document.getElementById("text-entry").value === ""`, "the page's field emptied too");
    await browser.client.Input.insertText({ text: "kap" });
    await browser.tapControl("ToggleCodeShown");
    await browser.waitFor(`document.getElementById("text-entry").type === "text"`, "the code shown");
    assert.equal(await text(browser, "ToggleCodeShown"), "Gizle");
    assert.equal(await browser.evaluate(`document.getElementById("text-entry").hidden`), false);
    assert.doesNotMatch(await browser.logTail(200), /\(2 in a row\)/, "showing the code sent nothing");
    await browser.evaluate(`document.getElementById("text-entry").focus()`);
    await typeAndEnter(browser, "lan");
    await browser.waitForScene("DataScene", 60);
    assert.match(await browser.logTail(200), /accepted after 1 wrong codes in a row/);
  } finally {
    await browser.close();
    await site.close();
  }
});

test("no page address opens the data screen without the code", { timeout: 5 * 60 * 1000 }, async () => {
  const settings = `supervisor_codes = ["${hashOf("Kaplan")}"]\n`;
  const site = await serveSite({ extra: { "/oyunlab.toml": settings } });
  const browser = await launch(newProfile());
  try {
    for (const address of ["?scene=DataScene", "?size=1280x800&scene=DataScene&trace-writes"]) {
      await browser.open(site.url + address);
      await browser.waitFor("window.oyunlab && window.oyunlab.scene !== null", `a scene of ${address}`);
      await browser.frames(30);
      assert.ok(!("DataScene" in (await browser.evaluate("window.oyunlab.sceneFrames"))), address);
      assert.notEqual(await browser.evaluate("window.oyunlab.scene"), "DataScene", address);
      assert.match(await browser.logTail(200), /the scene "DataScene" opens only with the supervisor code/, address);
    }
  } finally {
    await browser.close();
    await site.close();
  }
});
