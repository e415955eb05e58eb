// The site as scripts/web.sh serve sends it: every file with its type, the brotli or gzip
// form only to a client that asks for it (and decoding to the very bytes of the file), the
// plain bytes otherwise; and a first visit in the browser downloads the site once, compressed.
"use strict";

const assert = require("node:assert/strict");
const { spawn } = require("node:child_process");
const fs = require("node:fs");
const http = require("node:http");
const path = require("node:path");
const test = require("node:test");
const zlib = require("node:zlib");
const { serveSite, launch, newProfile, siteDir, root } = require("./browser");

const types = {
  "index.html": "text/html; charset=utf-8",
  "game.js": "text/javascript; charset=utf-8",
  "service-worker.js": "text/javascript; charset=utf-8",
  "game.wasm": "application/wasm",
  "game.data": "application/octet-stream",
  "icon.png": "image/png",
  "manifest.webmanifest": "application/manifest+json",
};

const siteFiles = fs.readdirSync(siteDir).filter((name) => !/\.(br|gz)$/.test(name));

/** Starts the server web.sh serve runs, on a free loopback port. */
async function startServer() {
  const child = spawn(process.execPath, [path.join(root, "web", "site-server.js"), siteDir, "0"], { stdio: ["ignore", "pipe", "pipe"] });
  let output = "";
  const port = await new Promise((resolve, reject) => {
    child.stdout.on("data", (chunk) => {
      output += chunk;
      const match = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(output);
      if (match) resolve(Number(match[1]));
    });
    child.on("exit", (code) => reject(new Error(`the site server exited (${code}) before it listened: ${output}`)));
  });
  return { port, stop: () => child.kill() };
}

function get(port, name, headers = {}, method = "GET") {
  return new Promise((resolve, reject) => {
    const request = http.request({ host: "127.0.0.1", port, path: name, method, headers }, (response) => {
      const chunks = [];
      response.on("data", (chunk) => chunks.push(chunk));
      response.on("end", () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    });
    request.on("error", reject);
    request.end();
  });
}

const decoders = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync };

// What a client asks for, and the encoding it must get when the build kept that form.
const askings = [
  { acceptEncoding: undefined, wants: [] },
  { acceptEncoding: "identity", wants: [] },
  { acceptEncoding: "gzip, deflate, br", wants: ["br", "gzip"] },
  { acceptEncoding: "gzip", wants: ["gzip"] },
  { acceptEncoding: "br;q=0, gzip", wants: ["gzip"] },
  { acceptEncoding: "*", wants: ["br", "gzip"] },
  { acceptEncoding: "br;q=0, gzip;q=0", wants: [] },
];
const suffixes = { br: ".br", gzip: ".gz" };

test("every file is served with its type, compressed only when asked, decoding to the file's bytes", async () => {
  assert.deepEqual([...siteFiles].sort(), Object.keys(types).sort(), "the site's files are the ones this test knows the types of");
  for (const big of ["game.wasm", "game.data", "game.js"])
    for (const suffix of [".br", ".gz"]) assert.ok(fs.existsSync(path.join(siteDir, big + suffix)), `the build left no ${big}${suffix}`);
  const server = await startServer();
  try {
    for (const name of siteFiles) {
      const plain = fs.readFileSync(path.join(siteDir, name));
      for (const { acceptEncoding, wants } of askings) {
        const headers = acceptEncoding === undefined ? {} : { "accept-encoding": acceptEncoding };
        const response = await get(server.port, "/" + name, headers);
        const what = `${name} asked with Accept-Encoding: ${acceptEncoding ?? "(none)"}`;
        assert.equal(response.status, 200, what);
        assert.equal(response.headers["content-type"], types[name], what);
        assert.equal(response.headers.vary, "Accept-Encoding", what);
        const expected = wants.find((encoding) => fs.existsSync(path.join(siteDir, name + suffixes[encoding])));
        assert.equal(response.headers["content-encoding"], expected, what);
        assert.equal(Number(response.headers["content-length"]), response.body.length, what);
        const body = expected ? decoders[expected](response.body) : response.body;
        assert.ok(body.equals(plain), `${what}: the body is not the file's bytes`);
      }
    }
    const index = await get(server.port, "/", { "accept-encoding": "br" });
    assert.equal(index.headers["content-type"], types["index.html"]);
    assert.ok(zlib.brotliDecompressSync(index.body).equals(fs.readFileSync(path.join(siteDir, "index.html"))));
  } finally {
    server.stop();
  }
});

test("the server answers a current copy with 304, a HEAD without a body, and nothing outside the site", async () => {
  const server = await startServer();
  try {
    const first = await get(server.port, "/game.wasm", { "accept-encoding": "br" });
    const again = await get(server.port, "/game.wasm", { "accept-encoding": "br", "if-none-match": first.headers.etag });
    assert.equal(again.status, 304);
    assert.equal(again.body.length, 0);
    const plain = await get(server.port, "/game.wasm", {});
    assert.notEqual(plain.headers.etag, first.headers.etag, "the plain and the brotli bytes share a tag");
    const stale = await get(server.port, "/game.wasm", { "if-none-match": first.headers.etag });
    assert.equal(stale.status, 200, "a tag of the brotli form answered a request for the plain bytes");
    const head = await get(server.port, "/game.data", { "accept-encoding": "gzip" }, "HEAD");
    assert.equal(head.status, 200);
    assert.equal(head.headers["content-encoding"], "gzip");
    assert.equal(head.body.length, 0);
    for (const name of ["/absent.js", "/../package.json", "/%2e%2e/package.json", "/%E0%A4%A"])
      assert.equal((await get(server.port, name)).status, 404, name);
    assert.equal((await get(server.port, "/index.html", {}, "POST")).status, 405);
  } finally {
    server.stop();
  }
});

test("the compressed forms carry no name or time, so the same site gives the same bytes", () => {
  for (const name of fs.readdirSync(siteDir).filter((file) => file.endsWith(".gz"))) {
    const header = fs.readFileSync(path.join(siteDir, name)).subarray(0, 10);
    assert.equal(header[3] & 0x08, 0, `${name} carries a file name`);
    assert.equal(header.readUInt32LE(4), 0, `${name} carries a time`);
  }
});

test("a first visit gets the site compressed, once, and the game plays from it", { timeout: 5 * 60 * 1000 }, async () => {
  const site = await serveSite();
  const browser = await launch(newProfile());
  try {
    await browser.open(site.url);
    await browser.waitFor("window.oyunlab.frames > 0", "the first frame", 120);
    await browser.waitFor("navigator.serviceWorker.ready.then(() => caches.keys()).then((names) => names.some((name) => name.startsWith('oyunlab-')))", "the offline cache");
    const wasm = await browser.evaluate(`(() => {
      const entry = performance.getEntriesByType("resource").find((e) => e.name.endsWith("/game.wasm"));
      return entry && { encoded: entry.encodedBodySize, decoded: entry.decodedBodySize };
    })()`);
    assert.equal(wasm.decoded, fs.statSync(path.join(siteDir, "game.wasm")).size);
    assert.equal(wasm.encoded, fs.statSync(path.join(siteDir, "game.wasm.br")).size, "the browser did not get the brotli form");
    // The offline worker fills its cache from the browser's copies: headers and 304s aside,
    // the server sends the brotli site once.
    let brotliSite = 0;
    for (const name of siteFiles) {
      const file = path.join(siteDir, name);
      brotliSite += fs.statSync(fs.existsSync(file + ".br") ? file + ".br" : file).size;
    }
    assert.ok(site.bytesSent() < brotliSite + 64 * 1024, `${site.bytesSent()} bytes sent for a ${brotliSite}-byte site`);
    // The cached site plays as the served one.
    await browser.open(site.url);
    await browser.waitFor("window.oyunlab.frames > 0", "a frame from the offline cache", 120);
    assert.ok(await browser.evaluate("navigator.serviceWorker.controller !== null"), "the worker served the page");
  } finally {
    await browser.close();
    await site.close();
  }
});
