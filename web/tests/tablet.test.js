// The page on real devices' screens, by touch, under the browser's default sound rule: a
// landscape tablet, two 2x tablets, a 3x phone held sideways and a tablet held upright.
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const test = require("node:test");
const { serveSite, launch, newProfile, root } = require("./browser");
const desktop = require("./desktop");

// A web site's settings hold the supervisor code as a hash only.
const codeSettings = () =>
  `supervisor_codes = ["${require("node:child_process")
    .execFileSync(desktop.executable, ["hash-code"], { input: "Deneme\n", encoding: "utf8" })
    .trim()}"]\n`;

const shots = process.env.OYUNLAB_WEB_SHOTS || path.join(root, "build-web", "shots");
// Set (to a folder) to keep the pictures at CSS size, as the README shows them.
const docsShots = process.env.OYUNLAB_DOCS_SHOTS;

const viewports = [
  { name: "1280x800", width: 1280, height: 800, scale: 1 },
  { name: "1024x768@2x", width: 1024, height: 768, scale: 2 },
  { name: "1180x820@2x", width: 1180, height: 820, scale: 2 },
  { name: "844x390@3x", width: 844, height: 390, scale: 3 },
  { name: "800x1280-upright", width: 800, height: 1280, scale: 1 },
];

async function picture(browser, name, { width, height }) {
  // (After the exit no frame comes any more.)
  if (await browser.evaluate("window.oyunlab.exitCode === null")) await browser.frames(5);
  await browser.screenshot(path.join(shots, `tablet-${name}.png`));
  if (!docsShots) return;
  // At CSS size: small files for the README (the sharpness shows in the tests' own shots).
  const { data } = await browser.client.Page.captureScreenshot({
    format: "png",
    clip: { x: 0, y: 0, width, height, scale: 1 / (await browser.evaluate("devicePixelRatio")) },
  });
  fs.mkdirSync(docsShots, { recursive: true });
  fs.writeFileSync(path.join(docsShots, `browser-${name}.png`), Buffer.from(data, "base64"));
}

async function canvasSize(browser) {
  return browser.evaluate(`(() => {
    const canvas = document.getElementById("canvas");
    const box = canvas.getBoundingClientRect();
    return { width: canvas.width, height: canvas.height, cssWidth: box.width, cssHeight: box.height, ratio: devicePixelRatio };
  })()`);
}

/** Waits until the canvas's backing store is the screen's pixels, then checks it. */
async function assertDrawnAtScreenPixels(browser, { width, height, scale }, what) {
  await browser.waitFor(
    `document.getElementById("canvas").width === ${width * scale} && document.getElementById("canvas").height === ${height * scale}`,
    `the canvas at ${width * scale}x${height * scale} pixels (${what})`,
    60,
  );
  const size = await canvasSize(browser);
  assert.deepEqual(size, { width: width * scale, height: height * scale, cssWidth: width, cssHeight: height, ratio: scale }, what);
}

async function assertControlsOnScreen(browser, { width, height }, what) {
  // The game lays its controls out for a new screen size in the frame after it sees it.
  await browser.frames(3);
  const controls = await browser.controls();
  assert.ok(controls.length > 0, `${what}: controls are shown`);
  for (const c of controls) {
    const inside = c.x >= -1 && c.y >= -1 && c.x + c.w <= width + 1 && c.y + c.h <= height + 1;
    assert.ok(inside, `${what}: "${c.name}" at ${c.x},${c.y} ${c.w}x${c.h} is off the ${width}x${height} screen`);
  }
}

async function entryBox(browser) {
  return browser.evaluate(`(() => {
    const box = document.getElementById("text-entry").getBoundingClientRect();
    return { x: box.x, y: box.y, w: box.width, h: box.height };
  })()`);
}

async function assertEntryOverField(browser, what) {
  await browser.frames(3); // the game places the entry with the frame's layout
  const field = (await browser.controls()).find((c) => c.name === "inputField");
  assert.ok(field, `${what}: the name field is shown`);
  const entry = await entryBox(browser);
  for (const side of ["x", "y", "w", "h"])
    assert.ok(Math.abs(entry[side] - field[side]) <= 1, `${what}: the text box ${JSON.stringify(entry)} is not over the field ${JSON.stringify(field)}`);
}

for (const viewport of viewports) {
  test(`at ${viewport.name}: sound from the first touch, drawn at the screen's pixels, nothing off screen, the text box over its field`, { timeout: 5 * 60 * 1000 }, async () => {
    const site = await serveSite({ extra: { "/oyunlab.toml": codeSettings() } });
    const browser = await launch(newProfile());
    try {
      await browser.enableTouch();
      await browser.emulate(viewport);
      await browser.open(site.url);
      await browser.waitForScene("Entry", 60);
      await browser.frames(10);
      // The browser's own rule holds: no sound before a person's gesture.
      assert.equal(await browser.evaluate("Module.SDL2.audioContext.state"), "suspended");
      await assertDrawnAtScreenPixels(browser, viewport, "at the start");

      let screen = viewport;
      if (viewport.height > viewport.width) {
        // Upright: the turn picture covers the game until the tablet is turned.
        assert.equal(await browser.evaluate("window.oyunlab.upright"), true);
        const turn = await browser.evaluate(`(() => {
          const element = document.getElementById("turn");
          const box = element.getBoundingClientRect();
          const hit = document.elementFromPoint(innerWidth / 2, innerHeight / 2);
          return { shown: getComputedStyle(element).display !== "none", w: box.width, h: box.height, onTop: element.contains(hit) };
        })()`);
        assert.deepEqual(turn, { shown: true, w: viewport.width, h: viewport.height, onTop: true });
        await picture(browser, viewport.name, viewport);
        screen = { width: viewport.height, height: viewport.width, scale: viewport.scale };
        await browser.emulate(screen);
        await browser.waitFor(`document.getElementById("turn").hidden`, "the turn picture gone once turned");
        await assertDrawnAtScreenPixels(browser, screen, "after turning");
      } else {
        assert.equal(await browser.evaluate(`document.getElementById("turn").hidden`), true);
      }
      await assertControlsOnScreen(browser, screen, "the consent screen");
      if (viewport.height <= viewport.width) await picture(browser, viewport.name, viewport);

      await browser.tapControl("PolicyAccepted");
      await browser.waitFor(`window.oyunlab.sound.state === "running"`, "the sound running after the first tap");
      await browser.answerGate();
      assert.equal(await browser.evaluate("Module.SDL2.audioContext.state"), "running");
      // Suspended again by the browser (a call, another app's sound): the next touch resumes it.
      await browser.evaluate("Module.SDL2.audioContext.suspend().then(() => true)");
      await browser.waitFor(`window.oyunlab.sound.state === "suspended"`, "the sound suspended");

      await browser.tapControl("GirlClicked");
      await browser.waitFor(`window.oyunlab.sound.state === "running"`, "the sound running again after the next tap");
      await browser.waitFor(`window.oyunlab.where("inputField") !== ""`, "the registration form");
      await assertControlsOnScreen(browser, screen, "the registration form");
      await browser.tapControl("inputField");
      await browser.waitFor(`!document.getElementById("text-entry").hidden`, "the text entry");
      await assertEntryOverField(browser, "shown");
      // A zoom: the same CSS size at a higher density; then a smaller window.
      const zoomed = { ...screen, scale: screen.scale + 1 };
      await browser.emulate(zoomed);
      await assertDrawnAtScreenPixels(browser, zoomed, "zoomed");
      await assertEntryOverField(browser, "zoomed");
      const smaller = { ...zoomed, width: zoomed.width - 160, height: zoomed.height - 40 };
      await browser.emulate(smaller);
      await assertDrawnAtScreenPixels(browser, smaller, "resized");
      await assertEntryOverField(browser, "resized");
      await assertControlsOnScreen(browser, smaller, "the registration form, resized");

      // The games' menu fits too.
      await browser.emulate(screen);
      await browser.open(site.url + "?scene=Match");
      await browser.waitForScene("Match", 60);
      await assertDrawnAtScreenPixels(browser, screen, "the games' menu");
      await assertControlsOnScreen(browser, screen, "the games' menu");

      // What a supervisor sees there: the data screen (the picture for the README), reached
      // as a supervisor reaches it, by the code (no address opens it).
      await browser.open(site.url);
      await browser.waitForScene("Entry", 60);
      await browser.tapControl("GozetmenClick");
      await browser.answerGate();
      await browser.tapControl("inputSifre");
      await browser.waitFor(`!document.getElementById("text-entry").hidden`, "the code entry");
      await browser.client.Input.insertText({ text: "Deneme" });
      await browser.client.Input.dispatchKeyEvent({ type: "keyDown", key: "Enter", code: "Enter", windowsVirtualKeyCode: 13 });
      await browser.waitForScene("DataScene", 60);
      await assertDrawnAtScreenPixels(browser, screen, "the data screen");
      if (screen === viewport) await picture(browser, `${viewport.name}-data`, screen);
    } finally {
      await browser.close();
      await site.close();
    }
  });
}

test("\"Çıkış\" → \"Evet, çık\" shows the closing screen, and its button starts the game again", { timeout: 5 * 60 * 1000 }, async () => {
  const site = await serveSite();
  const browser = await launch(newProfile());
  try {
    await browser.enableTouch();
    await browser.emulate(viewports[2]);
    await browser.open(site.url);
    await browser.waitForScene("Entry", 60);
    await browser.tapControl("PolicyAccepted");
    await browser.answerGate();
    await browser.tapControl("GirlClicked");
    await browser.waitFor(`window.oyunlab.where("inputField") !== ""`, "the registration form");
    await browser.tapControl("ExitButtonClick");
    await browser.answerGate();
    // The last tap: the program ends at its lift, so no frame follows it.
    await browser.waitFor(`window.oyunlab.where("ExitApp") !== ""`, "the exit question");
    const yes = await browser.where("ExitApp");
    await browser.client.Input.dispatchTouchEvent({ type: "touchStart", touchPoints: [yes] });
    await browser.frames(2);
    await browser.client.Input.dispatchTouchEvent({ type: "touchEnd", touchPoints: [] });
    await browser.waitFor("window.oyunlab.closingShown === true", "the closing screen");
    assert.equal(await browser.evaluate("window.oyunlab.exitCode"), 0);
    const closing = await browser.evaluate(`(() => {
      const element = document.getElementById("closing");
      const button = document.getElementById("closing-again").getBoundingClientRect();
      return { text: element.textContent, shown: getComputedStyle(element).display !== "none",
               button: { x: button.x + button.width / 2, y: button.y + button.height / 2, w: button.width, h: button.height } };
    })()`);
    assert.ok(closing.shown);
    assert.match(closing.text, /Bu sayfayı şimdi kapatabilirsiniz/);
    assert.ok(closing.button.w >= 88 && closing.button.h >= 88, `a large button: ${JSON.stringify(closing.button)}`);
    await picture(browser, "closing", viewports[2]);

    // The button by touch: the page starts again, with the game on screen.
    const Input = browser.client.Input;
    await Input.dispatchTouchEvent({ type: "touchStart", touchPoints: [closing.button] });
    await Input.dispatchTouchEvent({ type: "touchEnd", touchPoints: [] });
    await browser.waitFor("window.oyunlab && !window.oyunlab.closingShown && window.oyunlab.scene === 'Entry' && window.oyunlab.frames > 10", "the game started again", 60);
    assert.equal(await browser.evaluate(`document.getElementById("closing").hidden`), true);
  } finally {
    await browser.close();
    await site.close();
  }
});

test("a page frozen by the browser and resumed draws and answers again", { timeout: 5 * 60 * 1000 }, async () => {
  const site = await serveSite();
  const browser = await launch(newProfile());
  try {
    await browser.enableTouch();
    await browser.emulate(viewports[1]);
    await browser.open(site.url + "?scene=Match");
    await browser.waitForScene("Match", 60);
    await browser.frames(30);
    await browser.client.Page.setWebLifecycleState({ state: "frozen" });
    await browser.client.Page.setWebLifecycleState({ state: "active" });
    // Chromium hides a page it freezes (when it does so depends on how busy it is); a phone
    // shows it again when its tab comes back to the front, which focus emulation stands for.
    await browser.client.Emulation.setFocusEmulationEnabled({ enabled: true });
    await browser.waitFor("window.oyunlab.frozen === 1 && window.oyunlab.resumed === 1", "the freeze and the resume seen by the page");
    await browser.waitFor("window.oyunlab.storage.saves >= 1", "the data saved when the page was frozen");
    const drawn = await browser.evaluate("window.oyunlab.sceneFrames.Match.frames");
    await browser.waitFor(`window.oyunlab.sceneFrames.Match.frames >= ${drawn + 60}`, "frames drawn again after the resume");
    await browser.holdControl("RouterShapesButton", `window.oyunlab.scene === "RouterShapes"`, "the router");
    // A pause the hidden page recorded was ended by the resume: the game is not left paused.
    const log = await browser.logTail(200);
    if (/in the background; the game is paused/.test(log)) assert.match(log, /back in the foreground; the game goes on/);
  } finally {
    await browser.close();
    await site.close();
  }
});
