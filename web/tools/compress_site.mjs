// Writes a gzip (.gz) and a brotli (.br) copy next to every file the page loads, at the best settings, so the
// server sends them as they are instead of compressing on each request; then prints the page's weight. The
// gzip copies are zopfli's (about 4% smaller than zlib's best, and read by every gzip reader).
//
//   node web/tools/compress_site.mjs SITE_FOLDER
//
// Also a module: compressSite(folder) writes the copies and gives each file's raw, gzip and brotli sizes;
// siteWeights(folder, names) reads them back.
import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { brotliCompressSync, constants } from "node:zlib";
import { fileURLToPath } from "node:url";

// What the page loads; other files in the folder (pictures of tests, the copies themselves) are left alone.
const pageFile = /\.(html|js|wasm|data|webmanifest)$/;

// zopfli (Debian's package, scripts/install-deps.sh web) compresses a file to its standard output.
function zopfli(path) {
  try {
    return execFileSync("zopfli", ["-c", path], { maxBuffer: 1 << 30 });
  } catch (error) {
    const why = error?.code === "ENOENT" ? "zopfli is not installed (scripts/install-deps.sh web)" : error?.message;
    throw new Error(`cannot gzip ${path}: ${why}`);
  }
}
export const brotli = (bytes) =>
  brotliCompressSync(bytes, {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
      [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    },
  });

export function pageFiles(folder) {
  return readdirSync(folder)
    .filter((name) => pageFile.test(name) && statSync(join(folder, name)).isFile())
    .sort();
}

export function compressSite(folder) {
  return pageFiles(folder).map((name) => {
    const bytes = readFileSync(join(folder, name));
    const gz = zopfli(join(folder, name)), br = brotli(bytes);
    writeFileSync(join(folder, name + ".gz"), gz);
    writeFileSync(join(folder, name + ".br"), br);
    return { name, raw: bytes.length, gzip: gz.length, brotli: br.length };
  });
}

export function siteWeights(folder, names) {
  return names.map((name) => ({
    name,
    raw: statSync(join(folder, name)).size,
    gzip: statSync(join(folder, name + ".gz")).size,
    brotli: statSync(join(folder, name + ".br")).size,
  }));
}

export function weightTable(rows) {
  const kib = (n) => (n / 1024).toFixed(1).padStart(8);
  const total = (key) => rows.reduce((sum, r) => sum + r[key], 0);
  const lines = [`${"file".padEnd(30)}${"raw KiB".padStart(8)}${"gzip".padStart(8)}${"brotli".padStart(8)}`];
  for (const r of rows) lines.push(`${r.name.padEnd(30)}${kib(r.raw)}${kib(r.gzip)}${kib(r.brotli)}`);
  lines.push(`${"total".padEnd(30)}${kib(total("raw"))}${kib(total("gzip"))}${kib(total("brotli"))}`);
  return lines.join("\n");
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder, ...rest] = process.argv.slice(2);
  if (!folder || rest.length > 0) {
    console.error("usage: compress_site.mjs SITE_FOLDER");
    process.exit(2);
  }
  let rows;
  try {
    rows = compressSite(folder);
  } catch (error) {
    console.error(`compress_site.mjs: cannot compress ${folder}: ${error?.message ?? error}`);
    process.exit(1);
  }
  if (rows.length === 0) {
    console.error(`compress_site.mjs: ${folder} holds no page files`);
    process.exit(1);
  }
  console.log(`The page's weight (${folder}):\n${weightTable(rows)}`);
}
