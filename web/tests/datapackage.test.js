// The data screen's export read back through its datapackage.json with the Frictionless
// Data library, as a researcher's tool would: every file valid against its Table Schema,
// values cast to their types, missing values null, a formula-like name kept as text.
"use strict";

const test = require("node:test");
const assert = require("node:assert");
const fs = require("node:fs");
const path = require("node:path");
const { Package } = require("datapackage");
const desktop = require("./desktop");

function play(folder, name, steps) {
  const script = path.join(folder, `${name}.script`);
  fs.writeFileSync(script, steps.join("\n") + "\n");
  desktop.run(["--headless", "--data-dir", folder, "--script", script]);
}

test("the data screen's export is a valid data package whose files cast to their schema", { timeout: 5 * 60 * 1000 }, async () => {
  const folder = desktop.newDataFolder();
  fs.writeFileSync(path.join(folder, "oyunlab.toml"), 'supervisor_codes = ["Deneme"]\n');
  play(folder, "register", ["until-scene 5 Entry", "click PolicyAccepted", "answer-gate", "wait 1", "click GirlClicked", "wait 2",
    "type inputField =Su", "type inputFieldInfo Ayşe'nin notu; ğüşİıöç", "select dSex 1", "select dAge 0",
    "click oynaTiklandi", "until-scene 5 Entry 2", "wait 0.5", "quit"]);
  desktop.run(["--headless", "--autoplay", "--data-dir", folder]);
  play(folder, "export", ["until-scene 5 Entry 1", "click AnketPanelOpen", "click SifrePanelOpen",
    "answer-gate", "type inputSifre Deneme", "until-scene 5 DataScene", "wait 0.5", "click OpenExportPanel",
    "click ExportWithNames", "wait 0.5", "quit"]);

  const descriptor = path.join(folder, "exports", "datapackage.json");
  assert.ok(fs.existsSync(descriptor), "no datapackage.json beside the exported files");
  const dataPackage = await Package.load(descriptor, { basePath: path.dirname(descriptor) });
  assert.ok(dataPackage.valid, `invalid data package: ${dataPackage.errors.map(String).join("; ")}`);
  assert.deepStrictEqual(dataPackage.resourceNames, ["records", "events", "plays"]);

  const rows = {};
  for (const resource of dataPackage.resources) {
    assert.ok(resource.tabular, `${resource.name} is not tabular`);
    rows[resource.name] = await resource.read({ keyed: true, cast: true });
    assert.ok(rows[resource.name].length > 0, `${resource.name} has no rows`);
  }
  const [first, ...others] = rows.records;
  assert.strictEqual(first.player_name, "'=Su", "the formula-like name is not kept as guarded text");
  assert.strictEqual(first.player_info, "Ayşe'nin notu; ğüşİıöç");
  assert.strictEqual(first.player_age, null, "an age not given is not missing");
  assert.strictEqual(first.cards_right, null, "a game not played has counts");
  const played = others.find((record) => record.cards_completed === "Tamamlandi");
  assert.ok(played, "no record of a completed Cards game");
  assert.strictEqual(typeof played.cards_right, "number");
  assert.ok(played.started_at instanceof Date && !Number.isNaN(played.started_at.getTime()), "started_at is no date");
  assert.ok(played.ended_at >= played.started_at, "a record ends before it starts");
  for (const event of rows.events) {
    assert.ok(event.wall_time instanceof Date, `event ${event.event}: wall_time ${event.wall_time}`);
    assert.ok(Number.isInteger(event.time_ms));
    // Cast against the kind's enum and the codes' patterns: a value outside them fails the read.
    if (event.kind === "shown") assert.ok(event.stimulus, `event ${event.event}: a shown without its stimulus`);
    if (event.kind === "right" || event.kind === "wrong")
      assert.ok(event.stimulus && event.answer, `event ${event.event}: an answer without its codes`);
  }
  const fields = dataPackage.getResource("events").schema.fields;
  const field = (name) => fields.find((f) => f.name === name);
  assert.ok(field("kind").constraints.enum.includes("shown"), "kind has no enum");
  assert.ok(new RegExp(`^${field("answer").constraints.pattern}$`).test("emotion:sad"), "answer pattern");
  assert.ok(!new RegExp(`^${field("stimulus").constraints.pattern}$`).test("panel9"), "an object name passes");
  for (const playRow of rows.plays) {
    assert.ok(["completed", "left", null].includes(playRow.outcome), `outcome ${playRow.outcome}`);
    const right = rows.events.filter((event) => event.play === playRow.play && event.kind === "right").length;
    assert.strictEqual(playRow.right, right, `play ${playRow.play}: right differs from its events`);
  }
});
