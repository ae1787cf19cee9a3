// Writes the save codec's crypto for the page as one script that defines `var hoopstackCrypto`:
// Triple DES from des.js (its DES and EDE ciphers and what they need) and MD5 from js-md5. The packages'
// files are CommonJS modules; each is wrapped in a function and they are joined with a require of our
// own, so no bundler is needed and nothing else of them ships.
//
//   node web/tools/bundle_crypto.mjs <node_modules folder> <output .js>
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";

const [modulesDir, outFile, ...rest] = process.argv.slice(2);
if (!modulesDir || !outFile || rest.length > 0) {
  console.error("usage: bundle_crypto.mjs <node_modules folder> <output .js>");
  process.exit(2);
}

// Module name (as required) -> package and file.
const modules = {
  "./utils": ["des.js", "lib/des/utils.js"],
  "./cipher": ["des.js", "lib/des/cipher.js"],
  "./des": ["des.js", "lib/des/des.js"],
  "./ede": ["des.js", "lib/des/ede.js"],
  "minimalistic-assert": ["minimalistic-assert", "index.js"],
  inherits: ["inherits", "inherits_browser.js"],
  "js-md5": ["js-md5", "src/md5.js"],
};

function packageLine(name) {
  const p = JSON.parse(readFileSync(join(modulesDir, name, "package.json"), "utf8"));
  return `${name} ${p.version} (${p.license})`;
}

let parts;
try {
  const packages = [...new Set(Object.values(modules).map(([name]) => name))];
  parts = [
    `// ${packages.map(packageLine).join(", ")}.`,
    "var hoopstackCrypto = (function () {",
    "  var sources = {};",
  ];
  for (const [name, [pkg, file]] of Object.entries(modules)) {
    const source = readFileSync(join(modulesDir, pkg, file), "utf8");
    // `process` is hidden so that js-md5 never takes node's own crypto module, in node as in a browser.
    parts.push(`  sources[${JSON.stringify(name)}] = function (module, exports, require, process) {\n${source}\n  };`);
  }
} catch (error) {
  console.error(`bundle_crypto.mjs: ${error?.message ?? error}`);
  process.exit(1);
}
parts.push(
  "  var loaded = {};",
  "  function require(name) {",
  "    if (!loaded[name]) {",
  "      if (!sources[name]) throw new Error('crypto module not bundled: ' + name);",
  "      var module = (loaded[name] = { exports: {} });",
  "      sources[name](module, module.exports, require, undefined);",
  "    }",
  "    return loaded[name].exports;",
  "  }",
  "  return { EDE: require('./ede'), md5: require('js-md5') };",
  "})();",
  "",
);
writeFileSync(outFile, parts.join("\n"));
