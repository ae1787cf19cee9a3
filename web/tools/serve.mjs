// Serves the built page on this machine only (127.0.0.1), compressed as a web server would send it: the
// brotli (.br) or gzip (.gz) copy made at build time (web/tools/compress_site.mjs) when the browser takes it
// and the copy is not older than its file, else gzip made here once per file version.
//
//   node web/tools/serve.mjs SITE_FOLDER [PORT]      (no PORT: 8080; 0: a free one, printed)
//
// Also a module: startServer(folder, port) resolves to { server, port, url } (port 0 picks a free one).
//
// Only GET and HEAD (405 otherwise). A path that does not decode, or holds a NUL, is a bad request (400).
// A file is served only when its real path, after every link is followed, lies inside the site's real
// folder: a link out of the site reads as missing (404), as does anything absent. Every file sent, the
// compressed copies too, is read through a descriptor opened after that check and checked again for
// where it really is, so a folder swapped for a link in between leads nowhere outside. A copy counts
// only when it is at least as new as the file's last change (its change time too: a file put back
// with an older date is newer than the copies made of what it replaced).
//
// A name that carries its content's hash (hoopstack.3f9a1c0d.wasm) never changes, so the browser may keep it
// a year; anything else is checked with the server on each load: every answer carries an ETag and a
// Last-Modified, and a request that names the copy the browser holds is answered 304 with no body.
import { createServer } from "node:http";
import { constants } from "node:fs";
import { open, readlink, realpath, stat } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { gzipSync } from "node:zlib";
import { fileURLToPath } from "node:url";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
};

const allowed = "GET, HEAD";
// Errors of the file system that mean "there is no such file to serve".
const missingCodes = new Set(["ENOENT", "ENOTDIR", "EISDIR", "ELOOP", "ENAMETOOLONG"]);

class HttpError extends Error {
  constructor(status, text, headers = {}) {
    super(text);
    this.status = status;
    this.headers = headers;
  }
}

// Eight or more hex digits between two dots of the name.
const hashedName = /\.[0-9a-f]{8,}\.[^./]+$/;
export const cacheControl = (path) => (hashedName.test(path) ? "public, max-age=31536000, immutable" : "no-cache");

// ---- revalidation ----
// The validators of a file as sent in an encoding: the ETag tells the encodings apart (their bytes differ).
export function validators(info, encoding) {
  const tag = `${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}${encoding ? "-" + encoding : ""}`;
  return { ETag: `"${tag}"`, "Last-Modified": new Date(Math.floor(info.mtimeMs / 1000) * 1000).toUTCString() };
}

// Whether the browser's copy is the one it would get: If-None-Match decides when sent (weak comparison),
// else If-Modified-Since against the file's time to the second.
export function notModified(headers, sent) {
  const match = headers["if-none-match"];
  if (match !== undefined)
    return match.split(",").some((t) => t.trim() === "*" || t.trim().replace(/^W\//, "") === sent.ETag);
  const since = Date.parse(headers["if-modified-since"] ?? "");
  return !Number.isNaN(since) && Date.parse(sent["Last-Modified"]) <= since;
}

// The encodings a request accepts (q=0 refuses one).
function acceptedEncodings(header) {
  const accepted = new Set();
  for (const part of (header || "").split(",")) {
    const [name, ...params] = part.trim().toLowerCase().split(";");
    const q = params.map((p) => p.trim()).find((p) => p.startsWith("q="));
    if (name && !(q && Number(q.substring(2)) === 0)) accepted.add(name);
  }
  return accepted;
}

const isInside = (path, folder) => path === folder || path.startsWith(folder + sep);

// The site-relative path of a request target, decoded; throws HttpError 400 when it cannot be one.
function requestPath(target) {
  const end = target.search(/[?#]/);
  const raw = end < 0 ? target : target.substring(0, end);
  if (!raw.startsWith("/")) throw new HttpError(400, "bad request\n");
  let path;
  try {
    path = decodeURIComponent(raw);
  } catch {
    throw new HttpError(400, "bad request\n");
  }
  if (path.includes("\0")) throw new HttpError(400, "bad request\n");
  return path.endsWith("/") ? path + "index.html" : path;
}

// The path a request names inside the site, before any link is followed, or HttpError 404.
function namedPath(root, path) {
  const named = normalize(join(root, path));
  if (!isInside(named, root)) throw new HttpError(404, "not found\n");
  return named;
}

const notFound = () => new HttpError(404, "not found\n");

// `named`, opened for reading when it is a regular file whose real path lies inside the site:
// { handle, info, real }; null when it is absent or lies outside. The descriptor's own path is checked
// after opening: the path checked and the file opened are then one and the same.
async function openInside(root, named) {
  let real;
  try {
    real = await realpath(named);
  } catch (error) {
    if (missingCodes.has(error?.code)) return null;
    throw error;
  }
  if (!isInside(real, root)) return null;
  let handle;
  try {
    handle = await open(real, constants.O_RDONLY | constants.O_NOFOLLOW | constants.O_NONBLOCK);
  } catch (error) {
    if (missingCodes.has(error?.code)) return null;
    throw error;
  }
  try {
    const actual = await readlink(`/proc/self/fd/${handle.fd}`);
    const info = await handle.stat();
    if (isInside(actual, root) && info.isFile()) return { handle, info, real: actual };
  } catch (error) {
    if (!missingCodes.has(error?.code)) {
      await handle.close();
      throw error;
    }
  }
  await handle.close();
  return null;
}

// Which version of a file a descriptor holds: a new file, or new bytes in the old one, gives a new key.
const version = (info) => `${info.dev}:${info.ino}:${info.size}:${info.mtimeMs}:${info.ctimeMs}`;

// The build's compressed copy of `file` (opened), when it is at least as new as the file's last change.
async function openCopy(root, file, suffix) {
  const copy = await openInside(root, file.real + suffix);
  if (!copy) return null;
  if (copy.info.mtimeMs >= Math.max(file.info.mtimeMs, file.info.ctimeMs)) return copy;
  await copy.handle.close();
  return null;
}

export async function startServer(folder, port = 0) {
  // The real folder, so that containment is judged on real paths only.
  const root = await realpath(resolve(folder));
  if (!(await stat(root)).isDirectory()) throw new Error(`${folder} is not a folder`);
  // What is sent for each file and encoding, read or compressed once per file version.
  const cache = new Map();
  async function cached(key, slot, make) {
    const held = cache.get(slot);
    if (held && held.key === key) return held.bytes;
    const bytes = await make();
    cache.set(slot, { key, bytes });
    return bytes;
  }
  const server = createServer(async (request, response) => {
    try {
      if (request.method !== "GET" && request.method !== "HEAD")
        throw new HttpError(405, "method not allowed\n", { Allow: allowed });
      const file = await openInside(root, namedPath(root, requestPath(request.url)));
      if (!file) throw notFound();
      let sent, encoding;
      try {
        const accepted = acceptedEncodings(request.headers["accept-encoding"]);
        for (const [name, suffix] of [["br", ".br"], ["gzip", ".gz"]]) {
          if (!accepted.has(name)) continue;
          const copy = await openCopy(root, file, suffix);
          if (!copy) continue;
          try {
            sent = await cached(version(copy.info), copy.real, () => copy.handle.readFile());
          } finally {
            await copy.handle.close();
          }
          encoding = name;
          break;
        }
        if (!sent) {
          const gzip = accepted.has("gzip");
          sent = await cached(version(file.info), file.real + (gzip ? "#gzip" : ""), async () => {
            const bytes = await file.handle.readFile();
            return gzip ? gzipSync(bytes, { level: 9 }) : bytes;
          });
          encoding = gzip ? "gzip" : undefined;
        }
      } catch (error) {
        if (missingCodes.has(error?.code)) throw notFound();
        throw error;
      } finally {
        await file.handle.close();
      }
      const current = validators(file.info, encoding);
      const caching = { "Cache-Control": cacheControl(file.real), Vary: "Accept-Encoding", ...current };
      if (notModified(request.headers, current)) {
        response.writeHead(304, caching);
        response.end();
        return;
      }
      response.writeHead(200, {
        "Content-Type": types[extname(file.real)] || "application/octet-stream",
        ...caching,
        ...(encoding ? { "Content-Encoding": encoding } : {}),
        "Content-Length": sent.length,
      });
      response.end(request.method === "HEAD" ? undefined : sent);
    } catch (error) {
      const known = error instanceof HttpError;
      if (!known) console.error(`serve.mjs: ${request.method} ${JSON.stringify(request.url)}: ${error?.message ?? error}`);
      response.writeHead(known ? error.status : 500, { "Content-Type": "text/plain", ...(known ? error.headers : {}) });
      response.end(request.method === "HEAD" ? undefined : known ? error.message : "server error\n");
    }
  });
  return new Promise((resolvePromise, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => {
      const actual = server.address().port;
      resolvePromise({ server, port: actual, url: `http://127.0.0.1:${actual}/` });
    });
  });
}

// A port as typed: decimal digits only, 0 to 65535; null otherwise.
export function parsePort(text) {
  if (!/^[0-9]{1,5}$/.test(text)) return null;
  const port = Number(text);
  return port <= 65535 ? port : null;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder, portText, ...rest] = process.argv.slice(2);
  if (!folder || rest.length > 0) {
    console.error("usage: serve.mjs SITE_FOLDER [PORT]");
    process.exit(2);
  }
  const port = portText === undefined ? 8080 : parsePort(portText);
  if (port === null) {
    console.error(`serve.mjs: the port must be a number from 0 to 65535, not ${JSON.stringify(portText)}`);
    process.exit(2);
  }
  let url;
  try {
    ({ url } = await startServer(folder, port));
  } catch (error) {
    const reason = error?.code === "EADDRINUSE" ? `port ${port} is in use`
                 : error?.code === "ENOENT" ? `there is no folder ${folder}`
                 : error?.message ?? String(error);
    console.error(`serve.mjs: cannot serve ${folder}: ${reason}`);
    process.exit(1);
  }
  console.log(`Hoopstack is served at ${url} (this machine only); Ctrl-C stops it.`);
  console.log(`The computer playing: ${url}?autoplay`);
}
