// Minifies the page's script in place with terser (from web/node_modules): Emscripten's own pass leaves
// local names long and the bundled crypto library as written. The script's own top-level names are shortened
// too (the page runs it alone, and reaches it only through Module, which stays); every property name stays,
// since the page and the program reach them by name.
//
//   node web/tools/minify_script.mjs SCRIPT.js
import { readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const { minify } = createRequire(join(dirname(fileURLToPath(import.meta.url)), "..", "package.json"))("terser");

const [file, ...rest] = process.argv.slice(2);
if (!file || rest.length > 0) {
  console.error("usage: minify_script.mjs SCRIPT.js");
  process.exit(2);
}
try {
  const result = await minify(readFileSync(file, "utf8"), { compress: { passes: 2, toplevel: true }, mangle: { toplevel: true, reserved: ["Module"] } });
  writeFileSync(file, result.code);
} catch (error) {
  console.error(`minify_script.mjs: cannot minify ${file}: ${error?.message ?? error}`);
  process.exit(1);
}
