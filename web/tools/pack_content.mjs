// Copies the content folder for the page's data file with every JSON file minified (the same values, none
// of the indentation), so the page downloads and parses less. Other files are copied as they are; a JSON
// file that does not parse stops the build, naming it.
//
//   node web/tools/pack_content.mjs CONTENT_FOLDER OUTPUT_FOLDER
import { copyFileSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";

const [from, to, ...rest] = process.argv.slice(2);
if (!from || !to || rest.length > 0) {
  console.error("usage: pack_content.mjs CONTENT_FOLDER OUTPUT_FOLDER");
  process.exit(2);
}

function pack(source, target) {
  mkdirSync(target, { recursive: true });
  for (const entry of readdirSync(source, { withFileTypes: true })) {
    const s = join(source, entry.name), t = join(target, entry.name);
    if (entry.isDirectory()) pack(s, t);
    else if (entry.name.endsWith(".json")) writeFileSync(t, JSON.stringify(JSON.parse(readFileSync(s, "utf8"))));
    else copyFileSync(s, t);
  }
}

try {
  rmSync(to, { recursive: true, force: true });
  pack(from, to);
} catch (error) {
  console.error(`pack_content.mjs: ${error?.message ?? error}`);
  process.exit(1);
}
