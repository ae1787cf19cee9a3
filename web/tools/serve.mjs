// Serves the built page on this machine only (127.0.0.1), gzip-compressed as a web server would send it.
//
//   node web/tools/serve.mjs SITE_FOLDER [PORT]      (PORT 0 or none: 8080)
//
// Also a module: startServer(folder, port) resolves to { server, port, url } (port 0 picks a free one).
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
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
};

export function startServer(folder, port = 0) {
  const root = resolve(folder);
  // Compressed once per file version.
  const cache = new Map();
  const server = createServer(async (request, response) => {
    try {
      const path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
      const file = normalize(join(root, path.endsWith("/") ? path + "index.html" : path));
      if (file !== root && !file.startsWith(root + sep)) throw Object.assign(new Error("outside"), { code: "ENOENT" });
      const info = await stat(file);
      const key = `${file}:${info.mtimeMs}:${info.size}`;
      let entry = cache.get(file);
      if (!entry || entry.key !== key) {
        const body = await readFile(file);
        entry = { key, body, gzipped: gzipSync(body, { level: 9 }) };
        cache.set(file, entry);
      }
      const gzip = /\bgzip\b/.test(request.headers["accept-encoding"] || "");
      response.writeHead(200, {
        "Content-Type": types[extname(file)] || "application/octet-stream",
        "Cache-Control": "no-cache",
        ...(gzip ? { "Content-Encoding": "gzip" } : {}),
        "Content-Length": (gzip ? entry.gzipped : entry.body).length,
      });
      response.end(request.method === "HEAD" ? undefined : gzip ? entry.gzipped : entry.body);
    } catch (error) {
      const missing = error && (error.code === "ENOENT" || error.code === "EISDIR");
      response.writeHead(missing ? 404 : 500, { "Content-Type": "text/plain" });
      response.end(missing ? "not found\n" : "server error\n");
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

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder, portText] = process.argv.slice(2);
  if (!folder) {
    console.error("usage: serve.mjs SITE_FOLDER [PORT]");
    process.exit(2);
  }
  const { url } = await startServer(folder, Number(portText) || 8080);
  console.log(`Hoopstack is served at ${url} (this machine only); Ctrl-C stops it.`);
  console.log(`The computer playing: ${url}?autoplay`);
}
