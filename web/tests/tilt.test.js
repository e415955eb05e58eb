// Tilting the tablet (devicemotion) rolls the Shapes piece, through the same accelerometer
// input as SDL's sensor on the desktop.
"use strict";

const assert = require("node:assert/strict");
const test = require("node:test");
const { serveSite, launch, newProfile } = require("./browser");

const tags = ["Kare", "Ucgen", "Yuvarlak"];

async function pieceInPlay(browser) {
  for (const tag of tags) {
    const position = await browser.piece(tag);
    if (position) return { tag, position };
  }
  return null;
}

/** Sends one reading (m/s², the device's axes; flat on a table reads z = +9.8). */
async function tilt(browser, x, y) {
  const z = Math.sqrt(Math.max(0, 9.80665 ** 2 - x * x - y * y));
  await browser.evaluate(
    `dispatchEvent(new DeviceMotionEvent("devicemotion", { accelerationIncludingGravity: { x: ${x}, y: ${y}, z: ${z} } }))`,
  );
}

async function travel(browser, tag, frames) {
  const before = await browser.piece(tag);
  await browser.frames(frames);
  const after = await browser.piece(tag);
  assert.ok(before && after, `the ${tag} piece stayed in play`);
  return { x: after.x - before.x, z: after.z - before.z };
}

test("a devicemotion tilt rolls the Shapes piece, and the other way back", { timeout: 5 * 60 * 1000 }, async () => {
  const site = await serveSite();
  const browser = await launch(newProfile());
  try {
    // The game deals pieces once a guide is chosen.
    await browser.consentByTouch(site.url);
    await browser.tapControl("GirlClicked");
    await browser.saved();
    await browser.open(site.url + "?scene=Match");
    await browser.waitForScene("Match", 60);
    await browser.waitFor(`${JSON.stringify(tags)}.some((tag) => window.oyunlab.where("#" + tag) !== "")`, "a piece");
    const { tag } = await pieceInPlay(browser);
    // Lying flat, the piece stays where it is.
    await tilt(browser, 0, 0);
    await browser.frames(30);
    const still = await travel(browser, tag, 30);
    assert.ok(Math.hypot(still.x, still.z) < 0.05, `the piece moved on a flat tablet: ${JSON.stringify(still)}`);

    // Right edge down (the reaction to gravity points left): the piece rolls one way...
    await tilt(browser, -4, 0);
    const right = await travel(browser, tag, 20);
    // ...and the left edge down brings it back.
    await tilt(browser, 4, 0);
    const left = await travel(browser, tag, 20);
    assert.ok(Math.abs(right.x) > 0.05, `a tilt to the right moved the piece: ${JSON.stringify(right)}`);
    assert.ok(Math.sign(right.x) === -Math.sign(left.x), `the tilts moved it both ways: ${JSON.stringify({ right, left })}`);
    assert.ok(right.x > 0, `right edge down moves the piece right: ${JSON.stringify(right)}`);
  } finally {
    await browser.close();
    await site.close();
  }
});
