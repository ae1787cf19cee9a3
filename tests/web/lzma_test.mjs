// The program files' compression (web/tools/lzma.mjs): what xz packs, the page's decoder (the same function,
// copied into index.html by the build) unpacks to the same bytes, whatever xz's settings; a file that is
// damaged, cut short or of another kind is refused with the reason, never unpacked into something else.
//
//   node --test tests/web/lzma_test.mjs        (CTest: web_lzma)
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { readFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..");
const { decodeLzma, encodeLzma } = await import(join(root, "web", "tools", "lzma.mjs"));

// Bytes that do not compress, the same on every run.
function noise(length, seed) {
  const parts = [];
  for (let i = 0; parts.length * 32 < length; ++i) parts.push(createHash("sha256").update(`${seed}:${i}`).digest());
  return Buffer.concat(parts).subarray(0, length);
}
const phrase = Buffer.from('{"type":"Collider","size":[1,2,3],"isTrigger":true}'.repeat(20));
const scene = readFileSync(join(root, "content", "scenes", "game.json"));

const same = (a, b) => Buffer.from(a.buffer, a.byteOffset, a.byteLength).equals(b);

test("what the build packs unpacks to itself", () => {
  const cases = [
    ["empty", Buffer.alloc(0)],
    ["one byte", Buffer.from([0xa5])],
    ["noise", noise(70000, 1)],
    ["a repeat far beyond gzip's window", Buffer.concat([phrase, noise(100000, 2), phrase])],
    ["one byte over and over (copies overlapping themselves)", Buffer.alloc(300000, 7)],
    ["the shipped game scene", scene],
  ];
  for (const [what, bytes] of cases) {
    const packed = encodeLzma(bytes);
    assert.ok(same(decodeLzma(packed), bytes), what);
    // The size is in the header, not left unknown as xz streams it.
    assert.equal(packed.readBigUInt64LE(5), BigInt(bytes.length), what);
  }
  assert.ok(encodeLzma(scene).length < scene.length / 10, "the scene hardly shrank");
});

// xz's own settings (literal context and position bits, position states), each a different path through the
// decoder's probability tables.
test("files xz packs with other settings unpack too", () => {
  const bytes = Buffer.concat([scene.subarray(0, 50000), noise(5000, 3), scene.subarray(20000, 60000)]);
  for (const settings of ["preset=0", "preset=6", "preset=9e,lc=0,lp=2,pb=2", "preset=6,lc=4,lp=0,pb=4", "preset=6,lc=1,lp=3,pb=1"]) {
    const packed = Buffer.from(execFileSync("xz", ["--format=lzma", `--lzma1=${settings}`, "-c"], { input: bytes }));
    packed.writeBigUInt64LE(BigInt(bytes.length), 5);
    assert.ok(same(decodeLzma(packed), bytes), settings);
  }
});

test("a damaged file, one cut short or another kind of file is refused with the reason", () => {
  const bytes = Buffer.concat([phrase, noise(3000, 4), phrase]);
  const packed = encodeLzma(bytes);
  const withSize = (size) => {
    const copy = Buffer.from(packed);
    copy.writeBigUInt64LE(BigInt(size), 5);
    return copy;
  };
  const unknownSize = Buffer.from(packed);
  unknownSize.fill(0xff, 5, 13);
  const bodyOf = (header, body) => Buffer.concat([packed.subarray(0, 13), Buffer.from(header), body]);
  const cases = [
    ["too short for a header", packed.subarray(0, 10), /too short/],
    ["a page's text", Buffer.from("<!doctype html><html><body>Not found</body></html>"), /bad properties|unpacked size|first byte/],
    ["bad properties", Buffer.concat([Buffer.from([230]), packed.subarray(1)]), /bad properties/],
    ["the size left unknown", unknownSize, /unpacked size unknown/],
    ["a size of terabytes", withSize(2 ** 40), /unpacked size unknown or huge/],
    ["a size past the 256 MiB a page takes", withSize(300 * 1024 * 1024), /unpacked size/],
    ["cut in half", packed.subarray(0, packed.length >> 1), /ends early/],
    ["a size larger than what was packed", withSize(bytes.length + 100), /ends before its size|ends early/],
    ["a first byte that is not the range coder's", bodyOf([1], packed.subarray(14)), /first byte/],
    ["noise after a good header", bodyOf([0], noise(400, 5)), /damaged|ends early|ends before/],
  ];
  for (const [what, file, reason] of cases) assert.throws(() => decodeLzma(file), reason, what);
});
