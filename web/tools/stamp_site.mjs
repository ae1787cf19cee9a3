// Lays out the page's folder from the built program: the script, the wasm and the data file, each
// LZMA-compressed (lzma.mjs) and renamed with its content's hash (hoopstack.3f9a1c0d52e4.wasm), so a browser
// may keep them for a year; index.html given those names, the unpacker wasm and the code that runs it, the
// service worker the names; the manifest and the icons beside them. The folder is emptied first, so nothing
// of an earlier build stays.
//
//   node web/tools/stamp_site.mjs PROGRAM_FOLDER WEB_FOLDER SITE_FOLDER UNPACKER_WASM
//
// PROGRAM_FOLDER holds hoopstack.js, hoopstack.wasm and hoopstack.data; WEB_FOLDER is web/ (index.html,
// sw.js, manifest.webmanifest).
import { createHash } from "node:crypto";
import { mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

import { encodeLzma, unpackWith } from "./lzma.mjs";
import { drawIcon, icons } from "./make_icons.mjs";

const hashOf = (bytes) => createHash("sha256").update(bytes).digest("hex").substring(0, 12);

const { minify } = createRequire(join(dirname(fileURLToPath(import.meta.url)), "..", "package.json"))("terser");

// The page as sent: its script minified (names of the page's interfaces kept: they are properties), its
// style's comments and indentation gone.
async function minifyPage(html) {
  const script = /<script>([\s\S]*?)<\/script>/.exec(html);
  if (!script) throw new Error("index.html has no script");
  const { code } = await minify(script[1], { compress: { passes: 2 }, mangle: true });
  const style = /<style>([\s\S]*?)<\/style>/.exec(html);
  const css = style ? style[1].replace(/\/\*[\s\S]*?\*\//g, "").replace(/\n\s*/g, "\n").trim() : "";
  return html.replace(script[0], () => `<script>${code}</script>`)
             .replace(style ? style[0] : "", () => (style ? `<style>\n${css}\n</style>` : ""))
             .replace(/<!--[\s\S]*?-->\n?/g, "");
}

// The one place in a template where a thing the build knows goes (its facts as JSON, or code).
function fill(template, what, text, marker = "/*build*/{}") {
  if (template.split(marker).length !== 2) throw new Error(`${what} must hold ${marker} once`);
  return template.replace(marker, () => text);
}

export async function stampSite(programFolder, webFolder, siteFolder, unpackerFile) {
  rmSync(siteFolder, { recursive: true, force: true });
  mkdirSync(siteFolder, { recursive: true });
  const unpackerWasm = readFileSync(unpackerFile);
  const unpacker = (await WebAssembly.instantiate(unpackerWasm)).instance.exports;
  const program = {};
  for (const [key, ext] of [["script", "js"], ["wasm", "wasm"], ["data", "data"]]) {
    const raw = readFileSync(join(programFolder, `hoopstack.${ext}`));
    const bytes = encodeLzma(raw);
    if (!Buffer.from(unpackWith(unpacker, bytes)).equals(raw)) throw new Error(`the packed ${ext} file does not unpack to itself`);
    const name = `hoopstack.${hashOf(bytes)}.${ext}`;
    writeFileSync(join(siteFolder, name), bytes);
    program[key] = { name, size: bytes.length };
  }
  const manifest = readFileSync(join(webFolder, "manifest.webmanifest"));
  const [pageTemplate, workerTemplate] = ["index.html", "sw.js"].map((name) => readFileSync(join(webFolder, name), "utf8"));
  // The build's name: everything the offline copy holds, by its hash or its text.
  const version = hashOf(JSON.stringify(program) + pageTemplate + workerTemplate + manifest + unpackWith.toString() + unpackerWasm.toString("base64"));
  let page = fill(pageTemplate, "index.html", JSON.stringify({ version, ...program }));
  page = fill(page, "index.html", unpackWith.toString(), "/*unpackWith*/null");
  page = fill(page, "index.html", JSON.stringify(unpackerWasm.toString("base64")), "/*unpacker*/\"\"");
  writeFileSync(join(siteFolder, "index.html"), await minifyPage(page));
  JSON.parse(manifest.toString("utf8"));  // a manifest that does not parse stops the build
  writeFileSync(join(siteFolder, "manifest.webmanifest"), manifest);
  for (const icon of icons) writeFileSync(join(siteFolder, icon.name), drawIcon(icon.size, icon.look));
  // What the game needs to start with no network; the large icons are the installed app's, kept by the system.
  const files = ["./", "manifest.webmanifest", "favicon-32.png", program.script.name, program.wasm.name, program.data.name];
  writeFileSync(join(siteFolder, "sw.js"), (await minify(fill(workerTemplate, "sw.js", JSON.stringify({ version, files })))).code);
  return { version, files: readdirSync(siteFolder).sort() };
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [programFolder, webFolder, siteFolder, unpackerFile, ...rest] = process.argv.slice(2);
  if (!unpackerFile || rest.length > 0) {
    console.error("usage: stamp_site.mjs PROGRAM_FOLDER WEB_FOLDER SITE_FOLDER UNPACKER_WASM");
    process.exit(2);
  }
  try {
    await stampSite(programFolder, webFolder, siteFolder, unpackerFile);
  } catch (error) {
    console.error(`stamp_site.mjs: cannot lay out ${siteFolder}: ${error?.message ?? error}`);
    process.exit(1);
  }
}
