// A child's visit by touch: consent, the guide, registration with a Turkish name typed
// into the page's own text field, one game; then the data outlives the browser.
"use strict";

const assert = require("node:assert/strict");
const test = require("node:test");
const { serveSite, launch, newProfile, readDataFolder } = require("./browser");
const desktop = require("./desktop");

const name = "Çağla Şükrü İnce";
const info = "Öğretmen: Gül Işık";
const profile = newProfile();
let storeBeforeRestart = null;
let port = 0; // the stored data belongs to the page's origin

async function typeIntoField(browser, field, text) {
  // The touch brings up the HTML input over the field; its keys are the device's own.
  await browser.tapControl(field);
  await browser.waitFor(`!document.getElementById("text-entry").hidden`, `the text entry over ${field}`);
  assert.equal(await browser.evaluate(`document.activeElement.id`), "text-entry");
  await browser.client.Input.insertText({ text });
  const enter = { key: "Enter", code: "Enter", windowsVirtualKeyCode: 13, nativeVirtualKeyCode: 13 };
  await browser.client.Input.dispatchKeyEvent({ type: "keyDown", ...enter });
  await browser.client.Input.dispatchKeyEvent({ type: "keyUp", ...enter });
  await browser.waitFor(`document.getElementById("text-entry").hidden`, `the end of editing ${field}`);
}

async function choose(browser, list, item) {
  await browser.tapControl(list);
  await browser.tapControl(`Item ${item}`);
  await browser.frames(10);
}

test("a touch visit registers a child with a Turkish name and records one game", { timeout: 10 * 60 * 1000 }, async () => {
  const site = await serveSite();
  port = site.port;
  const browser = await launch(profile);
  try {
    await browser.consentByTouch(site.url);
    await browser.tapControl("GirlClicked");
    await typeIntoField(browser, "inputField", name);
    await typeIntoField(browser, "inputFieldInfo", info);
    await choose(browser, "dSex", 1);
    await choose(browser, "dAge", 3);
    await browser.tapControl("oynaTiklandi");
    await browser.waitForScene("Entry 2", 30);

    await browser.tapControl("ClickEmotions");
    await browser.waitForScene("Emotions", 30);
    // One wrong face first, then the right one on every panel, as a child would.
    await browser.tapControl("onClickWrong", 60);
    let answers = 0;
    while ((await browser.evaluate("window.oyunlab.scene")) === "Emotions") {
      const right = await browser.where("TrueClicked");
      if (right) {
        await browser.tap(right.x, right.y);
        answers += 1;
        await browser.frames(90); // the praise and the next panel
      } else {
        await browser.frames(5);
      }
      assert.ok(answers <= 30, "the game never ended");
    }
    await browser.saved();

    const store = desktop.dumpStore(desktop.folderFrom(await readDataFolder(browser)));
    assert.equal(store.PlayerName1, name);
    assert.equal(store.PlayerInfo1, info);
    assert.equal(store.PlayerSex1, "Kız");
    assert.equal(store.Policy, 1);
    assert.equal(store.Guide, 1);
    assert.equal(store.EmotionsFinished1, "Tamamlandi");
    assert.equal(store.EmotionsWrong1, 1);
    assert.equal(store.EmotionsTrue1, 10);
    storeBeforeRestart = store;
  } finally {
    await browser.kill(); // nothing more is saved: only what was acknowledged counts
    await site.close();
  }
});

test("the records survive the browser being killed and started again", { timeout: 5 * 60 * 1000 }, async () => {
  assert.ok(storeBeforeRestart, "the touch visit stored its records first");
  const site = await serveSite({ port });
  const browser = await launch(profile);
  try {
    await browser.open(site.url);
    await browser.waitFor("window.oyunlab.frames > 0", "the first frame", 60);
    const store = desktop.dumpStore(desktop.folderFrom(await readDataFolder(browser)));
    // A new start's menu clears the games' "done" flags of the last visit, as on the desktop.
    const visitFlags = (key) => !key.endsWith("Bitti");
    const kept = (records) => Object.fromEntries(Object.entries(records).filter(([key]) => visitFlags(key)));
    assert.deepEqual(kept(store), kept(storeBeforeRestart));
    assert.equal(store.PlayerName1, name);
  } finally {
    await browser.close();
    await site.close();
  }
});
