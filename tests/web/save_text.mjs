// The save records' text as openssl reads and writes it (the desktop's codec): Triple DES keyed by the MD5
// of the web build's pass phrase, Base64. The pass phrase comes from the build's CMakeCache.txt and only
// ever reaches openssl through its input.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";

function passphrase(buildDir) {
  const cache = readFileSync(join(buildDir, "CMakeCache.txt"), "utf8");
  const line = cache.split("\n").find((l) => l.startsWith("HOOPSTACK_SAVE_PASSPHRASE:"));
  assert.ok(line, "the web build's cache names no pass phrase");
  return line.substring(line.indexOf("=") + 1);
}

function openssl(args, input) {
  const run = spawnSync("openssl", args, { input });
  assert.equal(run.status, 0, `openssl ${args[0]} failed: ${run.stderr}`);
  return run.stdout;
}

// The codec's key as openssl derives it: MD5 of the pass phrase.
export const keyHex = (buildDir) =>
  openssl(["dgst", "-md5", "-r"], Buffer.from(passphrase(buildDir), "utf8")).toString().substring(0, 32);
export const encryptWithOpenssl = (plain, key) =>
  openssl(["enc", "-des-ede", "-K", key, "-nosalt", "-base64", "-A"], Buffer.from(plain, "utf8")).toString().trim();
export const decryptWithOpenssl = (text, key) =>
  openssl(["enc", "-d", "-des-ede", "-K", key, "-nosalt", "-base64", "-A"], Buffer.from(text)).toString("utf8");
