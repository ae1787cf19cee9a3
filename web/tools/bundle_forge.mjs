// Writes the part of node-forge the page needs (MD5, Triple DES and their helpers) as one script that
// defines `var hoopstackForge`. forge's files are CommonJS modules; each is wrapped in a function and
// they are joined with a require of our own, so no bundler is needed and nothing else of forge ships.
//
//   node web/tools/bundle_forge.mjs <node-forge/lib folder> <output .js>
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";

const [libDir, outFile] = process.argv.slice(2);
if (!libDir || !outFile) {
  console.error("usage: bundle_forge.mjs <node-forge/lib folder> <output .js>");
  process.exit(2);
}
// Everything md5.js and des.js require, directly or not.
const modules = ["forge", "baseN", "util", "md", "md5", "cipher", "cipherModes", "des"];
const version = JSON.parse(readFileSync(join(libDir, "..", "package.json"), "utf8")).version;

const parts = [
  `// node-forge ${version} (BSD-3-Clause or GPL-2.0, https://github.com/digitalbazaar/forge): ${modules.join(", ")}.`,
  "var hoopstackForge = (function () {",
  "  var sources = {};",
];
for (const name of modules) {
  const source = readFileSync(join(libDir, `${name}.js`), "utf8");
  parts.push(`  sources[${JSON.stringify(name)}] = function (module, exports, require) {\n${source}\n  };`);
}
parts.push(
  "  var loaded = {};",
  "  function require(path) {",
  "    var name = path.replace(/^\\.\\//, '').replace(/\\.js$/, '');",
  "    if (!loaded[name]) {",
  "      if (!sources[name]) throw new Error('forge module not bundled: ' + path);",
  "      var module = (loaded[name] = { exports: {} });",
  "      sources[name](module, module.exports, require);",
  "    }",
  "    return loaded[name].exports;",
  "  }",
  "  require('./md5');",
  "  require('./des');",
  "  return require('./forge');",
  "})();",
  "",
);
writeFileSync(outFile, parts.join("\n"));
