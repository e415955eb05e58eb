// The researchers' page in a real browser: the study server (oyunlab-server, built in
// build/ or $OYUNLAB_SERVER) on a throw-away PostgreSQL, two simulated devices synced, and
// headless Chromium signing in and reading the study page.
"use strict";

const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const { execFileSync, spawn } = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const { launch, newProfile, temporaryFolder, root } = require("./browser");

const server = process.env.OYUNLAB_SERVER || path.join(root, "build", "oyunlab-server");
const docsShots = process.env.OYUNLAB_DOCS_SHOTS;
const password = "a long pass phrase";
const fixture = path.join(root, "tests", "server", "cluster_fixture.sh");

let state, databaseUrl, serverProcess, base;

function command(args, env = {}) {
  return execFileSync(server, [...args, "--database", databaseUrl], { encoding: "utf8", env: { ...process.env, ...env } });
}
const lastWord = (text) => text.trim().split(/\s+/).pop();
const sql = (query) => execFileSync("psql", ["-X", "-At", databaseUrl, "-c", query], { encoding: "utf8" }).trim();

async function startServer() {
  serverProcess = spawn(server, ["serve", "--listen", "127.0.0.1:0", "--database", databaseUrl], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  let output = "";
  const port = await new Promise((resolve, reject) => {
    serverProcess.stdout.on("data", (chunk) => {
      output += chunk;
      const match = /listening on http:\/\/127\.0\.0\.1:(\d+)/.exec(output);
      if (match) resolve(Number(match[1]));
    });
    serverProcess.on("exit", (code) => reject(new Error(`oyunlab-server exited (${code}):\n${output}`)));
  });
  base = `http://127.0.0.1:${port}`;
}

async function deviceSync(code, events, firstDay) {
  const enrolled = await (await fetch(`${base}/v1/enrol`, {
    method: "POST",
    body: JSON.stringify({ code, app_version: "0.1.0", label: "simulated" }),
  })).json();
  const rows = events.map(([participant, play, game, kind], i) => ({
    number: i + 1, participant, record: 1, play, game, kind, time_ms: i * 100,
    wall_time: `2026-12-${String(firstDay + play * 2 + (i % 2)).padStart(2, "0")}T09:14:05+03:00`,
  }));
  const reply = await fetch(`${base}/v1/sync`, {
    method: "POST",
    headers: { Authorization: `Bearer ${enrolled.token}` },
    body: JSON.stringify({
      device_id: enrolled.device_id, app_version: "0.1.0", withdrawal_cursor: 0,
      events: { after: 0, through: rows.length, rows },
      consents: [{ number: 1, participant: events[0][0], accepted_at: "2027-01-03T06:00:00Z", text_version: "2", for_child: true }],
    }),
  });
  assert.equal(reply.status, 200, await reply.text());
  return enrolled.device_id;
}

let study, sites;

before(async () => {
  assert.ok(fs.existsSync(server), `no study server at ${server}: build it first (scripts/build.sh)`);
  state = path.join(temporaryFolder("oyunlab-page-test-"), "cluster");
  execFileSync("bash", [fixture, "start", state], { stdio: "ignore" });
  databaseUrl = fs.readFileSync(state, "utf8").split("\n")[0];
  study = lastWord(command(["study", "create", "Okul öncesi oyun çalışması"]));
  sites = [lastWord(command(["site", "create", "--study", study, "Ayşe Hanım Anaokulu"])),
    lastWord(command(["site", "create", "--study", study, "Bahçe İlkokulu"]))];
  command(["researcher", "create", "--study", study, "--role", "admin", "--language", "en", "lead@study.org"],
    { OYUNLAB_PASSWORD: password });
  await startServer();
  const play = (participant, start, game, end) => [[participant, start, game, "play_started"],
    [participant, start, game, "right"], [participant, start, game, end]];
  await deviceSync(lastWord(command(["enrol-code", "--site", sites[0]])),
    [...play("P-A100-0000-0000", 1, "Cards", "completed"), ...play("P-A200-0000-0000", 2, "Shapes", "completed"), ...play("P-A200-0000-0000", 3, "Cards", "left")], 18);
  await deviceSync(lastWord(command(["enrol-code", "--site", sites[1]])),
    [...play("P-B100-0000-0000", 1, "Throwing", "completed"), ...play("P-B100-0000-0000", 2, "Emotions", "left")], 23);
});

after(() => {
  if (serverProcess && serverProcess.exitCode === null) serverProcess.kill("SIGTERM");
  if (state) execFileSync("bash", [fixture, "stop", state], { stdio: "ignore" });
});

test("a researcher signs in in Chromium and reads the study page's counts, which are the database's", async () => {
  const browser = await launch(newProfile());
  try {
    await browser.open(`${base}/page/study`);
    assert.equal(await browser.evaluate("location.pathname"), "/page/sign-in", "unsigned: sent to sign in");
    await browser.evaluate(`(() => {
      document.querySelector('input[name=email]').value = "lead@study.org";
      document.querySelector('input[name=password]').value = ${JSON.stringify(password)};
      document.querySelector('#sign-in').submit();
    })()`);
    await browser.waitFor("location.pathname === '/page/study' && document.readyState === 'complete'", "the study page");
    assert.equal(await browser.evaluate("document.cookie"), "", "the session cookie is HttpOnly: no script reads it");
    const shown = await browser.evaluate(`(() => {
      const counts = {};
      for (const cell of document.querySelectorAll('#sites tr[data-site] td[data-count]'))
        counts[cell.closest('tr').dataset.site + ' ' + cell.dataset.count] = Number(cell.textContent);
      return counts;
    })()`);
    for (const site of sites) {
      const devices = `SELECT id FROM devices WHERE site_id = '${site}'`;
      assert.equal(shown[`${site} events`], Number(sql(`SELECT count(*) FROM events WHERE device_id IN (${devices})`)));
      assert.equal(shown[`${site} children`],
        Number(sql(`SELECT count(DISTINCT participant) FROM events WHERE device_id IN (${devices})`)));
      assert.equal(shown[`${site} consented`],
        Number(sql(`SELECT count(DISTINCT participant) FROM consents WHERE device_id IN (${devices})`)));
      assert.equal(shown[`${site} active_day`], 1);
    }
    assert.equal(shown[`${sites[0]} events`], 9);
    const left = await browser.evaluate(
      `document.querySelector('#plays tr[data-site="${sites[0]}"][data-game="Cards"] td[data-count=left]').textContent`);
    assert.equal(left, "1");
    assert.equal(await browser.evaluate("document.querySelector('#sites th').textContent"), "Site", "the account reads English");
    assert.equal(await browser.evaluate("document.querySelectorAll('#events-plot polyline.site').length"), 2);
    assert.equal(await browser.evaluate("document.querySelectorAll('#completion-plot rect.completed').length"), 4);
    if (docsShots) {
      await browser.client.Emulation.setDeviceMetricsOverride({ width: 1280, height: 1500, deviceScaleFactor: 1, mobile: false });
      await browser.screenshot(path.join(root, docsShots, "researcher-page.png"));
      // A device's page, then an enrolment code made on the page (its text and QR code).
      await browser.evaluate("location.href = document.querySelector('a[href^=\"/page/device/\"]').href");
      await browser.waitFor("location.pathname.startsWith('/page/device/') && document.readyState === 'complete'", "a device page");
      await browser.client.Emulation.setDeviceMetricsOverride({ width: 1280, height: 800, deviceScaleFactor: 1, mobile: false });
      await browser.screenshot(path.join(root, docsShots, "researcher-device.png"));
      await browser.open(`${base}/page/study`);
      await browser.evaluate("document.querySelector('#enrol-form').submit()");
      await browser.waitFor("location.pathname === '/page/enrol-code' && document.querySelector('svg') !== null", "the enrolment code");
      await browser.screenshot(path.join(root, docsShots, "researcher-enrolment.png"));
    }
  } finally {
    await browser.close();
  }
});

test("another browser profile is not signed in: the study page sends it to the sign-in form", async () => {
  const browser = await launch(newProfile());
  try {
    await browser.open(`${base}/page/study`);
    assert.equal(await browser.evaluate("location.pathname"), "/page/sign-in");
    assert.equal(await browser.evaluate("document.body.textContent.includes('P-A100-0000-0000') || document.body.textContent.includes('Anaokulu')"), false);
  } finally {
    await browser.close();
  }
});

test("in Chromium a wrong password is told with its wait, and a sign-in form posted from another site is refused", async () => {
  const http = require("node:http");
  // A page of another origin whose form posts the right password to the sign-in, without the
  // sign-in page's token (which only a page of the server's own origin can read).
  const other = http.createServer((request, response) => {
    response.setHeader("Content-Type", "text/html; charset=utf-8");
    response.end(`<form id="forged" method="post" action="${base}/page/sign-in">
      <input name="email" value="lead@study.org"><input name="password" value=${JSON.stringify(password)}>
      <input name="csrf" value="guessed"></form>`);
  });
  await new Promise((resolve) => other.listen(0, "127.0.0.1", resolve));
  const browser = await launch(newProfile());
  try {
    await browser.open(`${base}/page/sign-in`);
    await browser.evaluate(`(() => {
      document.querySelector('input[name=email]').value = "nobody@study.org";
      document.querySelector('input[name=password]').value = "not a password";
      document.querySelector('#sign-in').submit();
    })()`);
    await browser.waitFor("document.querySelector('#sign-in-problem') !== null", "the refusal on the page");
    const problem = await browser.evaluate("document.querySelector('#sign-in-problem').textContent");
    assert.match(problem, /saniye sonra yeniden deneyin/);
    assert.match(problem, /try again in \d+ seconds/);
    assert.ok(Number(await browser.evaluate("document.querySelector('#sign-in-problem').dataset.waitSeconds")) >= 1);

    await browser.open(`http://127.0.0.1:${other.address().port}/`);
    await browser.evaluate("document.querySelector('#forged').submit()");
    await browser.waitFor("location.pathname === '/page/sign-in' && document.querySelector('#sign-in-problem') !== null", "the refused form");
    assert.match(await browser.evaluate("document.querySelector('#sign-in-problem').textContent"), /CSRF/);
    await browser.open(`${base}/page/study`);
    assert.equal(await browser.evaluate("location.pathname"), "/page/sign-in", "the forged form signed nobody in");
  } finally {
    await browser.close();
    other.close();
  }
});
