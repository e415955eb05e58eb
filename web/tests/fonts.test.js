// The browser build's fonts are cut to web/font-characters.txt: every character a text of
// the game or of its asset tables uses must be in it, the cut fonts must keep it, and a
// Turkish text must come out of them with the very glyphs of the whole font.
"use strict";

const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const test = require("node:test");
const { launch, newProfile, root } = require("./browser");

const wholeFonts = "/usr/share/fonts/truetype/dejavu";
const cutFonts = path.join(root, "build-web", "fonts");
const fontNames = ["DejaVuSans.ttf", "DejaVuSans-Bold.ttf"];

/** The code point ranges of web/font-characters.txt, as [first, last] pairs. */
function keptRanges() {
  const ranges = [];
  for (const line of fs.readFileSync(path.join(root, "web", "font-characters.txt"), "utf8").split("\n")) {
    const entry = line.replace(/#.*/, "").trim();
    if (!entry) continue;
    const match = /^U\+([0-9A-F]+)(?:-([0-9A-F]+))?$/i.exec(entry);
    assert.ok(match, `web/font-characters.txt: "${line}" is no range`);
    ranges.push([parseInt(match[1], 16), parseInt(match[2] || match[1], 16)]);
  }
  return ranges;
}

const isKept = (ranges, code) => ranges.some(([first, last]) => code >= first && code <= last);

/** The text of a source file with its escaped UTF-8 bytes ("\xE2\x96\xBC") decoded. */
function sourceText(file) {
  return fs.readFileSync(file, "utf8").replace(/(?:\\x[89A-Fa-f][0-9A-Fa-f])+/g, (bytes) =>
    Buffer.from(bytes.split("\\x").slice(1).map((hex) => parseInt(hex, 16))).toString("utf8"));
}

/** Every character outside the ranges in the files, with where it is. */
function charactersOutside(ranges, files) {
  const outside = [];
  for (const file of files) {
    sourceText(file).split("\n").forEach((line, index) => {
      for (const character of line) {
        const code = character.codePointAt(0);
        if (code > 0x7e && !isKept(ranges, code))
          outside.push(`${path.relative(root, file)}:${index + 1}: "${character}" (U+${code.toString(16).toUpperCase().padStart(4, "0")})`);
      }
    });
  }
  return outside;
}

function filesUnder(folder, pattern) {
  return fs.readdirSync(folder, { recursive: true }).map((name) => path.join(folder, name)).filter((file) => pattern.test(file));
}

/** The code points a font maps to glyphs (read with fonttools' ttx). */
function mappedCodePoints(font) {
  const xml = execFileSync("ttx", ["-q", "-t", "cmap", "-o", "-", font], { encoding: "utf8", maxBuffer: 64 << 20 });
  return new Set([...xml.matchAll(/<map code="0x([0-9a-f]+)"/g)].map((match) => parseInt(match[1], 16)));
}

test("every character of the game's texts and asset tables is one the fonts keep", () => {
  const ranges = keptRanges();
  const texts = [...filesUnder(path.join(root, "src"), /\.(cpp|h)$/), ...filesUnder(path.join(root, "assets"), /\.(tsv|toml|txt)$/)];
  assert.ok(texts.length > 100, "the game's texts were not found");
  assert.deepEqual(charactersOutside(ranges, texts), [], "texts use characters the browser build's fonts do not have: add them to web/font-characters.txt");
});

test("the check finds a character outside the kept ones, also when it is written as escaped bytes", () => {
  const ranges = keptRanges();
  const file = path.join(newProfile(), "Probe.cpp");
  fs.writeFileSync(file, 'text("Ağaç");\ntext("\\xD0\\x96");\nlabel("Şu ☂");\n');
  assert.deepEqual(charactersOutside(ranges, [file]).map((entry) => entry.replace(/^.*Probe\.cpp:/, "")), [
    '2: "Ж" (U+0416)',
    '3: "☂" (U+2602)',
  ]);
});

test("the cut fonts map every kept character the whole font has", () => {
  const ranges = keptRanges();
  for (const name of fontNames) {
    const whole = mappedCodePoints(path.join(wholeFonts, name));
    const cut = mappedCodePoints(path.join(cutFonts, name));
    const missing = [...whole].filter((code) => isKept(ranges, code) && !cut.has(code));
    assert.deepEqual(missing, [], `${name}: kept characters the cut font lost`);
    for (const character of "ğĞşŞıİöÖüÜçÇâîû’“”…★●▼▲◀→←☰✗⌂↻−–—·²")
      assert.ok(cut.has(character.codePointAt(0)), `${name} has no "${character}"`);
    assert.ok(cut.size < whole.size / 5, `${name} was not cut (${cut.size} of ${whole.size} characters)`);
  }
});

test("a Turkish text comes out of the cut font with the whole font's glyphs", { timeout: 2 * 60 * 1000 }, async () => {
  const browser = await launch(newProfile());
  const base64 = (file) => fs.readFileSync(file).toString("base64");
  try {
    for (const name of fontNames) {
      // Each text drawn with each font on a canvas, the pixels compared. "Ж" is outside the cut:
      // there the cut font draws other glyphs, which shows that the comparison sees a missing one.
      const drawn = await browser.evaluate(`(async () => {
        const load = async (family, data) => {
          const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
          const face = new FontFace(family, bytes);
          document.fonts.add(await face.load());
        };
        await load("Whole", ${JSON.stringify(base64(path.join(wholeFonts, name)))});
        await load("Cut", ${JSON.stringify(base64(path.join(cutFonts, name)))});
        const pixels = (family, text) => {
          const canvas = document.createElement("canvas");
          canvas.width = 1200;
          canvas.height = 80;
          const context = canvas.getContext("2d");
          // A glyph the font lacks comes from DejaVu Sans Mono, which draws it otherwise.
          context.font = "40px " + family + ", monospace";
          context.fillText(text, 10, 55);
          return { width: context.measureText(text).width, data: Array.from(context.getImageData(0, 0, 1200, 80).data) };
        };
        const same = (text) => {
          const whole = pixels("Whole", text);
          const cut = pixels("Cut", text);
          return { width: whole.width, cutWidth: cut.width, inked: whole.data.some((v) => v !== 0),
            samePixels: whole.data.every((v, i) => v === cut.data[i]) };
        };
        return { turkish: same("Ağaç, şişe, ılık, İzmir, öğün, üzüm, çiçek; Ayşe’nin “notu”"), outside: same("Жук") };
      })()`);
      assert.ok(drawn.turkish.inked, `${name}: nothing was drawn`);
      assert.equal(drawn.turkish.cutWidth, drawn.turkish.width, `${name}: the Turkish text has another width in the cut font`);
      assert.ok(drawn.turkish.samePixels, `${name}: the Turkish text has other glyphs in the cut font`);
      assert.ok(!drawn.outside.samePixels, `${name}: a character outside the cut looked the same, so the comparison sees nothing`);
    }
  } finally {
    await browser.close();
  }
});
