// Serves the built site (scripts/web.sh serve, and the browser tests) as a web server should
// serve it: each file with its type, and, to a browser that asks for it, the brotli or gzip
// form the build left beside it (NAME.br, NAME.gz) with Content-Encoding and Vary. A client
// that asks for no compression always gets the plain bytes.
//
//   node web/site-server.js SITE_FOLDER [PORT]     (loopback only; PORT 8080 unless given)
"use strict";

const crypto = require("node:crypto");
const fs = require("node:fs");
const http = require("node:http");
const path = require("node:path");

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
  ".json": "application/json",
  ".ttf": "font/ttf",
};

// Each encoding the build writes, best first, with the suffix of its file.
const encodings = [
  { name: "br", suffix: ".br" },
  { name: "gzip", suffix: ".gz" },
];

function typeOf(file) {
  return types[path.extname(file)] || "application/octet-stream";
}

/** The encodings an Accept-Encoding header allows (a q of 0 refuses one; "*" allows the rest). */
function acceptedEncodings(header) {
  const allowed = new Set();
  const refused = new Set();
  for (const part of (header || "").split(",")) {
    const [token, ...parameters] = part.trim().toLowerCase().split(";");
    if (!token) continue;
    const q = parameters.map((p) => p.trim()).find((p) => p.startsWith("q="));
    (q && Number(q.slice(2)) === 0 ? refused : allowed).add(token);
  }
  return encodings.filter(({ name }) => !refused.has(name) && (allowed.has(name) || allowed.has("*")));
}

/** The file a request names inside the site folder, or null (outside it, absent, a folder). */
function fileOf(dir, urlPath) {
  let name;
  try {
    name = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  const file = path.join(dir, name.endsWith("/") ? name + "index.html" : name);
  if (file !== dir && !file.startsWith(dir + path.sep)) return null;
  return fs.existsSync(file) && fs.statSync(file).isFile() ? file : null;
}

// A tag of the bytes sent, so that a browser (and the offline worker) can ask whether its
// copy is still the current one and get a 304 instead of the whole file again.
const tags = new Map();
function tagOf(file) {
  const stat = fs.statSync(file);
  const key = `${file}:${stat.size}:${stat.mtimeMs}`;
  if (!tags.has(key)) tags.set(key, '"' + crypto.createHash("sha256").update(fs.readFileSync(file)).digest("hex").slice(0, 32) + '"');
  return tags.get(key);
}

/** Answers a request for a file of `dir`; false when it names none (the caller answers then). */
function serveFile(dir, request, response) {
  const file = fileOf(dir, new URL(request.url, "http://site").pathname);
  if (!file) return false;
  if (request.method !== "GET" && request.method !== "HEAD") {
    response.writeHead(405, { allow: "GET, HEAD" }).end();
    return true;
  }
  const encoding = acceptedEncodings(request.headers["accept-encoding"]).find(({ suffix }) => fs.existsSync(file + suffix));
  const sent = encoding ? file + encoding.suffix : file;
  const headers = {
    "content-type": typeOf(file),
    "content-length": fs.statSync(sent).size,
    // Caches must keep one copy per encoding, and check with the server before using one.
    vary: "Accept-Encoding",
    "cache-control": "no-cache",
    etag: tagOf(sent),
  };
  if (encoding) headers["content-encoding"] = encoding.name;
  if (request.headers["if-none-match"] === headers.etag) {
    delete headers["content-length"];
    response.writeHead(304, headers).end();
    return true;
  }
  response.writeHead(200, headers);
  if (request.method === "HEAD") response.end();
  else fs.createReadStream(sent).pipe(response);
  return true;
}

function main() {
  const [dir, portText = "8080"] = process.argv.slice(2);
  if (!dir || !fs.existsSync(path.join(dir, "index.html"))) {
    console.error(`web: no site in ${dir || "(no folder given)"}; build it with ./scripts/web.sh`);
    process.exit(2);
  }
  const root = path.resolve(dir);
  const server = http.createServer((request, response) => {
    if (!serveFile(root, request, response)) response.writeHead(404, { "content-type": "text/plain; charset=utf-8" }).end("not found\n");
  });
  server.on("error", (error) => {
    console.error(`web: cannot serve on 127.0.0.1:${portText}: ${error.message}`);
    process.exit(1);
  });
  server.listen(Number(portText), "127.0.0.1", () => {
    console.log(`web: serving ${root} on http://127.0.0.1:${server.address().port}/ (Ctrl-C stops)`);
  });
}

if (require.main === module) main();

module.exports = { serveFile, acceptedEncodings, typeOf };
