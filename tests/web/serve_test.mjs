// The page's server (web/tools/serve.mjs) against a hostile browser: links out of the site, bad
// encodings, methods that are not reads, and bad ports. Loopback only; every request has a time limit.
//
//   node --test tests/web/serve_test.mjs            (CTest: web_serve)
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, rmSync, symlinkSync, utimesSync, writeFileSync } from "node:fs";
import { request as httpRequest } from "node:http";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { brotliDecompressSync, gunzipSync } from "node:zlib";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..");
const serveScript = join(root, "web", "tools", "serve.mjs");
const { startServer } = await import(serveScript);

const secret = "outside the site: never served";
let folder, server, port;

// One request as a browser (or an attacker) sends it: the target goes out byte for byte.
function get(path, { method = "GET", to = port, headers = {} } = {}) {
  return new Promise((done, fail) => {
    const req = httpRequest({ host: "127.0.0.1", port: to, path, method, headers, timeout: 5000 }, (res) => {
      const chunks = [];
      res.on("data", (c) => chunks.push(c));
      res.on("end", () => {
        const bytes = Buffer.concat(chunks);
        done({ status: res.statusCode, headers: res.headers, bytes, body: bytes.toString() });
      });
    });
    req.on("timeout", () => req.destroy(new Error(`${method} ${path}: no answer in 5 s`)));
    req.on("error", fail);
    req.end();
  });
}

// The server as a program: its exit code and what it printed. A server that starts is stopped once it
// has printed its address (after `whileUp` has run against it), or after 10 s.
function runServer(args, whileUp = async () => {}) {
  return new Promise((done) => {
    const child = spawn(process.execPath, [serveScript, ...args], { stdio: ["ignore", "pipe", "pipe"] });
    let out = "", err = "", started = false;
    const limit = setTimeout(() => child.kill("SIGKILL"), 10000);
    child.stdout.on("data", (c) => {
      out += c;
      const address = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
      if (address && !started) {
        started = true;
        whileUp(Number(address[1])).finally(() => child.kill("SIGTERM"));
      }
    });
    child.stderr.on("data", (c) => (err += c));
    child.on("exit", (code, signal) => {
      clearTimeout(limit);
      done({ code, signal, out, err, started });
    });
  });
}

before(async () => {
  // base/site is the site, reached through the link base/site-link; the rest of base is outside it.
  folder = mkdtempSync(join(tmpdir(), "hoopstack-serve-"));
  const site = join(folder, "site");
  mkdirSync(join(site, "sub"), { recursive: true });
  mkdirSync(join(folder, "outside"));
  writeFileSync(join(site, "index.html"), "<p>home</p>");
  writeFileSync(join(site, "sub", "index.html"), "<p>sub</p>");
  writeFileSync(join(site, "inside.txt"), "inside");
  writeFileSync(join(folder, "secret.txt"), secret);
  writeFileSync(join(folder, "outside", "secret.txt"), secret);
  symlinkSync("inside.txt", join(site, "link-in"));
  symlinkSync(join(folder, "secret.txt"), join(site, "link-out"));
  symlinkSync("../outside", join(site, "dir-out"));
  symlinkSync("/etc/passwd", join(site, "passwd"));
  symlinkSync("loop", join(site, "loop"));
  symlinkSync("site", join(folder, "site-link"));
  // Build-time copies: the wasm's are current, the stale script's are older than the script (and say so).
  writeFileSync(join(site, "game.wasm"), "wasm bytes");
  writeFileSync(join(site, "game.wasm.br"), "brotli copy");
  writeFileSync(join(site, "game.wasm.gz"), "gzip copy");
  writeFileSync(join(site, "stale.js"), "the script as it is now");
  writeFileSync(join(site, "stale.js.br"), "an old copy");
  writeFileSync(join(site, "stale.js.gz"), "an old copy");
  const past = new Date(Date.now() - 3600 * 1000);
  utimesSync(join(site, "stale.js.br"), past, past);
  utimesSync(join(site, "stale.js.gz"), past, past);
  writeFileSync(join(site, "game.0123abcd.wasm"), "hashed");
  ({ server, port } = await startServer(join(folder, "site-link"), 0));
});

after(() => {
  server?.close();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

test("files inside the site are served; links out of it, and anything absent, are not found", async () => {
  const cases = [
    ["/", 200, "<p>home</p>"],
    ["/sub/", 200, "<p>sub</p>"],
    ["/inside.txt?v=1#x", 200, "inside"],
    ["/link-in", 200, "inside"],  // a link that stays inside
    ["/missing.js", 404],
    ["/sub", 404],  // a folder is not a file
    ["/index.html/x", 404],
    ["/loop", 404],
    ["/link-out", 404],
    ["/dir-out/secret.txt", 404],
    ["/passwd", 404],
    ["/../secret.txt", 404],
    ["/..%2fsecret.txt", 404],
    ["/%2e%2e/secret.txt", 404],
    ["/sub/..%2f..%2fsecret.txt", 404],
  ];
  const wrong = [];
  for (const [path, status, body] of cases) {
    const answer = await get(path);
    if (answer.status !== status || (body !== undefined && answer.body !== body)) wrong.push(`GET ${path}: ${answer.status} ${answer.body}`);
  }
  assert.deepEqual(wrong, []);
});

test("the build's compressed copies are sent as the browser takes them; stale or refused ones are not", async () => {
  const cases = [
    // [path, accept-encoding, encoding sent, body after decoding]
    ["/game.wasm", "gzip, deflate, br", "br", "brotli copy"],
    ["/game.wasm", "gzip", "gzip", "gzip copy"],
    ["/game.wasm", "br;q=0, gzip", "gzip", "gzip copy"],
    ["/game.wasm", "", undefined, "wasm bytes"],
    ["/stale.js", "gzip, br", "gzip", "the script as it is now"],
    ["/inside.txt", "gzip", "gzip", "inside"],
  ];
  for (const [path, accept, encoding, text] of cases) {
    const what = `${path} with "${accept}"`;
    const answer = await get(path, { headers: { "Accept-Encoding": accept } });
    assert.equal(answer.status, 200, what);
    assert.equal(answer.headers["content-encoding"], encoding, what);
    assert.equal(answer.headers.vary, "Accept-Encoding", what);
    // The copies here are plain text standing for compressed bytes; what the server compresses itself decodes.
    const fromBuild = answer.body === text;
    const decoded = fromBuild ? text : encoding === "gzip" ? gunzipSync(answer.bytes).toString()
                  : encoding === "br" ? brotliDecompressSync(answer.bytes).toString() : answer.body;
    assert.equal(decoded, text, what);
  }
});

test("a name carrying its content's hash may be kept a year; other names are checked on each load", async () => {
  assert.equal((await get("/game.0123abcd.wasm")).headers["cache-control"], "public, max-age=31536000, immutable");
  for (const path of ["/game.wasm", "/", "/inside.txt"])
    assert.equal((await get(path)).headers["cache-control"], "no-cache", path);
});

test("a browser holding the current copy is answered 304 with no body; a changed file or another encoding is sent anew", async () => {
  const first = await get("/inside.txt", { headers: { "accept-encoding": "identity" } });
  assert.equal(first.status, 200);
  const { etag, "last-modified": modified } = first.headers;
  assert.match(etag, /^"[^"]+"$/);
  assert.ok(!Number.isNaN(Date.parse(modified)), modified);
  const gzipped = await get("/inside.txt", { headers: { "accept-encoding": "gzip" } });
  assert.notEqual(gzipped.headers.etag, etag, "two encodings share an ETag");
  const cases = [
    [{ "if-none-match": etag }, 304],
    [{ "if-none-match": `W/${etag}` }, 304],
    [{ "if-none-match": `"other", ${etag}` }, 304],
    [{ "if-none-match": "*" }, 304],
    [{ "if-none-match": '"other"' }, 200],
    [{ "if-none-match": gzipped.headers.etag }, 200],  // the browser holds the gzip copy, and asks for the file as it is
    [{ "if-modified-since": modified }, 304],
    [{ "if-modified-since": new Date(Date.parse(modified) - 1000).toUTCString() }, 200],
    [{ "if-modified-since": "not a date" }, 200],
    [{ "if-none-match": '"other"', "if-modified-since": modified }, 200],  // the ETag decides when both are sent
  ];
  for (const [headers, status] of cases) {
    const answer = await get("/inside.txt", { headers: { "accept-encoding": "identity", ...headers } });
    assert.equal(answer.status, status, JSON.stringify(headers));
    assert.equal(answer.body, status === 304 ? "" : "inside", JSON.stringify(headers));
    assert.equal(answer.headers.etag, etag, JSON.stringify(headers));
    assert.ok(answer.headers["cache-control"], JSON.stringify(headers));
  }
  // A changed file has another ETag: the old one no longer matches.
  const file = join(folder, "site", "revalidated.txt");
  writeFileSync(file, "one");
  const before = await get("/revalidated.txt", { headers: { "accept-encoding": "identity" } });
  writeFileSync(file, "two, longer");
  const after = await get("/revalidated.txt", { headers: { "accept-encoding": "identity", "if-none-match": before.headers.etag } });
  assert.deepEqual([after.status, after.body], [200, "two, longer"]);
});

test("a path that does not decode, or holds a NUL, is a bad request", async () => {
  const wrong = [];
  for (const path of ["/%", "/%00", "/index.html%00.png", "/%E0%A4%A", "/sub/%zz", "/%C0%AF"]) {
    const answer = await get(path);
    if (answer.status !== 400) wrong.push(`GET ${path}: ${answer.status} ${answer.body}`);
  }
  assert.deepEqual(wrong, []);
});

test("only GET and HEAD are answered; anything else is 405 with Allow and changes nothing", async () => {
  const head = await get("/", { method: "HEAD" });
  assert.deepEqual([head.status, head.body], [200, ""]);
  for (const method of ["POST", "DELETE", "PUT", "PATCH", "OPTIONS"]) {
    const answer = await get("/index.html", { method });
    assert.equal(answer.status, 405, `${method}: ${answer.body}`);
    assert.equal(answer.headers.allow, "GET, HEAD", method);
  }
  assert.ok(existsSync(join(folder, "site", "index.html")));
  assert.equal((await get("/")).status, 200);
});

test("the program refuses a bad port or a missing folder with a message, and serves on a good port", async () => {
  const site = join(folder, "site");
  for (const portText of ["abc", "", "-1", "65536", "80x", "8e3", " 80", "0x50", "1.5"]) {
    const run = await runServer([site, portText]);
    assert.equal(run.started, false, `port ${JSON.stringify(portText)} served: ${run.out}`);
    assert.notEqual(run.code, 0, `port ${JSON.stringify(portText)}`);
    assert.match(run.err, /port must be a number from 0 to 65535/, `port ${JSON.stringify(portText)}`);
  }
  const missing = await runServer([join(folder, "nowhere"), "0"]);
  assert.equal(missing.started, false);
  assert.notEqual(missing.code, 0);
  assert.match(missing.err, /cannot serve .*nowhere/);

  let served;
  const run = await runServer([site, "0"], async (actual) => {
    served = await get("/inside.txt", { to: actual });
  });
  assert.equal(run.started, true, run.err);
  assert.deepEqual([served.status, served.body], [200, "inside"]);
});

test("a compressed copy that links out of the site is never sent, whatever its date", async () => {
  const site = join(folder, "site");
  writeFileSync(join(site, "app.js"), "the app");
  for (const suffix of [".br", ".gz"]) symlinkSync(join(folder, "secret.txt"), join(site, "app.js" + suffix));
  const future = new Date(Date.now() + 3600 * 1000);
  utimesSync(join(folder, "secret.txt"), future, future);
  for (const accept of ["br", "gzip", "gzip, br"]) {
    const answer = await get("/app.js", { headers: { "Accept-Encoding": accept } });
    assert.equal(answer.status, 200, accept);
    assert.ok(!answer.body.includes(secret), `${accept}: ${answer.body}`);
    const decoded = answer.headers["content-encoding"] === "gzip" ? gunzipSync(answer.bytes).toString() : answer.body;
    assert.equal(decoded, "the app", accept);
  }
});

// A file put back with an older date (a copy from a backup, an unpacked archive) holds other bytes than
// the copies made of the file it replaced, and than what was compressed for an earlier answer.
test("a file changed since its copies were made is sent as it is now", async () => {
  const site = join(folder, "site");
  const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
  writeFileSync(join(site, "level.js"), "version one");
  await sleep(20);
  writeFileSync(join(site, "level.js.gz"), "copy of version one");
  const gzipped = async () => {
    const answer = await get("/level.js", { headers: { "Accept-Encoding": "gzip" } });
    return answer.body.startsWith("copy of") ? answer.body : gunzipSync(answer.bytes).toString();
  };
  assert.equal(await gzipped(), "copy of version one");
  await sleep(20);
  const past = new Date(Date.now() - 24 * 3600 * 1000);
  writeFileSync(join(site, "level.js"), "version two");
  utimesSync(join(site, "level.js"), past, past);
  assert.equal(await gzipped(), "version two");
  await sleep(20);
  writeFileSync(join(site, "level.js"), "version 3!!");  // the same size and date again
  utimesSync(join(site, "level.js"), past, past);
  assert.equal(await gzipped(), "version 3!!");
});

// Another program swaps a folder of the site for a link out of it, and back, while pages are fetched:
// every answer is the file inside or not found, never the file outside.
test("a folder swapped for a link while files are fetched never leads outside the site", async () => {
  const site = join(folder, "site");
  mkdirSync(join(site, "swap"));
  writeFileSync(join(site, "swap", "secret.txt"), "inside copy");
  const swapper = spawn(process.execPath, ["-e", `
    const fs = require("node:fs");
    const dir = ${JSON.stringify(join(site, "swap"))}, held = dir + ".held", out = ${JSON.stringify(join(folder, "outside"))};
    const end = Date.now() + 20000;
    process.stdout.write("go\\n");
    while (Date.now() < end) {
      fs.renameSync(dir, held);
      fs.symlinkSync(out, dir);
      fs.unlinkSync(dir);
      fs.renameSync(held, dir);
    }`], { stdio: ["ignore", "pipe", "inherit"] });
  await new Promise((done) => swapper.stdout.once("data", done));
  const leaks = [];
  let served = 0;
  try {
    for (let i = 0; i < 1500; ++i) {
      const answers = await Promise.all([get("/swap/secret.txt"), get("/swap/secret.txt", { headers: { "Accept-Encoding": "gzip" } })]);
      for (const answer of answers) {
        const body = answer.headers["content-encoding"] === "gzip" ? gunzipSync(answer.bytes).toString() : answer.body;
        if (body.includes(secret)) leaks.push(`${answer.status} ${body}`);
        if (answer.status === 200) ++served;
      }
    }
  } finally {
    swapper.kill("SIGKILL");
  }
  assert.deepEqual(leaks, []);
  assert.ok(served > 0, "the file inside was served at least sometimes");
});
