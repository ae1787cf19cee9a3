// Writes a gzip (.gz) and a brotli (.br) copy next to every file the page loads, at the best settings, so the
// server sends them as they are instead of compressing on each request; then prints the page's weight. The
// gzip copies are zopfli's (about 4% smaller than zlib's best, and read by every gzip reader). Pictures (PNG)
// are compressed already and get no copies.
//
//   node web/tools/compress_site.mjs SITE_FOLDER
//
// Also a module: compressSite(folder) writes the copies; siteWeights(folder, names) gives each file's raw
// size, plain gzip -9 (what a server compressing on the fly sends), zopfli and brotli sizes (a file without
// copies is sent as it is).
import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";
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
  const names = pageFiles(folder);
  for (const name of names) {
    writeFileSync(join(folder, name + ".gz"), zopfli(join(folder, name)));
    writeFileSync(join(folder, name + ".br"), brotli(readFileSync(join(folder, name))));
  }
  return siteWeights(folder, names);
}

function sizeOr(path, fallback) {
  try {
    return statSync(path).size;
  } catch {
    return fallback;
  }
}

export function siteWeights(folder, names) {
  return names.map((name) => {
    const bytes = readFileSync(join(folder, name));
    const compressed = pageFile.test(name);
    return {
      name,
      raw: bytes.length,
      gzip9: compressed ? gzipSync(bytes, { level: 9 }).length : bytes.length,
      zopfli: sizeOr(join(folder, name + ".gz"), bytes.length),
      brotli: sizeOr(join(folder, name + ".br"), bytes.length),
    };
  });
}

export const weightTotal = (rows, key) => rows.reduce((sum, r) => sum + r[key], 0);

export function weightTable(rows) {
  const kib = (n) => (n / 1024).toFixed(1).padStart(9);
  const columns = [["raw", "raw KiB"], ["gzip9", "gzip -9"], ["zopfli", "zopfli"], ["brotli", "brotli"]];
  const lines = [`${"file".padEnd(30)}${columns.map(([, title]) => title.padStart(9)).join("")}`];
  for (const r of rows) lines.push(`${r.name.padEnd(30)}${columns.map(([key]) => kib(r[key])).join("")}`);
  lines.push(`${"total".padEnd(30)}${columns.map(([key]) => kib(weightTotal(rows, key))).join("")}`);
  lines.push(`${"total, bytes".padEnd(30)}${columns.map(([key]) => String(weightTotal(rows, key)).padStart(9)).join("")}`);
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
