// A server that fails the page on purpose, on 127.0.0.1: the site's files as they are (no compression, no
// caching), except a file whose extension has a rule:
//   "missing"  answers 404
//   "reset"    sends the headers and half the file, then cuts the connection
//   "stall"    sends the headers and half the file, then nothing more, the connection held open
//   "garbage"  sends as many bytes, none of them the file's
// The rules may be changed while it serves (a Retry then meets the new ones). Every request is logged, and
// each fault's moment (the cut, the last byte before a stall, the garbage sent) as epoch milliseconds.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join } from "node:path";

export async function startFaultyServer(folder, rules = {}) {
  const log = [];
  const faults = [];
  const held = new Set();
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(request.url.split("?")[0]);
    log.push(path);
    const name = path === "/" ? "index.html" : path.substring(1);
    let bytes;
    try {
      if (name.includes("/") || name.includes("..")) throw new Error("not a site file");
      bytes = await readFile(join(folder, name));
    } catch {
      response.writeHead(404).end();
      return;
    }
    const rule = rules[extname(name).substring(1)];
    if (rule === "missing") return response.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
    response.writeHead(200, { "Content-Length": bytes.length, "Cache-Control": "no-store" });
    if (rule === "garbage") {
      response.end(Buffer.alloc(bytes.length, 0x5a), () => faults.push({ name, rule, at: Date.now() }));
      return;
    }
    if (rule === "reset" || rule === "stall") {
      response.write(bytes.subarray(0, bytes.length >> 1), () => {
        if (rule === "stall") return held.add(request.socket), faults.push({ name, rule, at: Date.now() });
        setTimeout(() => {
          request.socket.destroy();
          faults.push({ name, rule, at: Date.now() });
        }, 50);
      });
      return;
    }
    response.end(bytes);
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    log,
    faults,
    rules,
    close() {
      for (const socket of held) socket.destroy();
      server.closeAllConnections();
      return new Promise((done) => server.close(done));
    },
  };
}
