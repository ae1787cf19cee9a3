// The page's far-repeat packing (web/tools/far_pack.mjs): what it packs unpacks to the same bytes, far
// repeats become copies (overlapping ones included), and a damaged packed file is refused, never unpacked
// into something else. The page's own unpacker (web/index.html) is the same code, played by the browser test.
//
//   node --test tests/web/far_pack_test.mjs        (CTest: web_far_pack)
import { test } from "node:test";
import assert from "node:assert/strict";
import { randomBytes } from "node:crypto";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { gzipSync } from "node:zlib";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..");
const { packFar, unpackFar } = await import(join(root, "web", "tools", "far_pack.mjs"));

// 40 KB of noise between two copies puts the second beyond gzip's reach.
const noise = randomBytes(40000);
const phrase = Buffer.from("{\"type\":\"Collider\",\"size\":[1,2,3],\"isTrigger\":true}".repeat(20));

test("packed files unpack to themselves, and far repeats become copies", () => {
  const cases = [
    ["empty", Buffer.alloc(0), false],
    ["shorter than a key", Buffer.from("abc"), false],
    ["repeats only near", Buffer.concat([phrase, phrase, noise]), false],
    ["a far repeat", Buffer.concat([phrase, noise, phrase]), true],
    ["a far repeat that runs to the end", Buffer.concat([noise, noise]), true],
    ["one byte over and over (copies overlapping themselves)", Buffer.concat([Buffer.alloc(70000, 7), noise, Buffer.alloc(70000, 7)]), true],
  ];
  for (const [what, bytes, shrinks] of cases) {
    const packed = packFar(bytes);
    assert.ok(unpackFar(packed).equals(bytes), what);
    if (shrinks) assert.ok(packed.length < bytes.length - phrase.length / 2, `${what}: ${packed.length} of ${bytes.length}`);
    else assert.ok(packed.length <= bytes.length + 16, `${what}: ${packed.length} of ${bytes.length}`);
  }
  // What the server sends shrinks by about the repeat.
  const far = Buffer.concat([phrase, noise, phrase]);
  assert.ok(gzipSync(packFar(far)).length < gzipSync(far).length - 30, "the copy did not shrink the gzip'd file");
});

test("a damaged packed file is refused with the reason", () => {
  const packed = packFar(Buffer.concat([phrase, noise, phrase]));
  const cases = [
    ["another file", Buffer.from("not packed at all"), /not a packed file/],
    ["cut short", packed.subarray(0, packed.length - 3), /ends early|runs past|short of/],
    ["cut in its header", packed.subarray(0, 6), /ends early/],
    ["a length too large", Buffer.concat([packed.subarray(0, 5), Buffer.from([0x80, 0x80, 0x04]), packed.subarray(8)]), /short of|ends early|runs past/],
    ["bytes after the last block", Buffer.concat([packed, Buffer.from([0])]), /follow the last block/],
    ["a copy reaching before the start", Buffer.concat([Buffer.from("HSFP1"), Buffer.from([10, 2]), Buffer.from("ab"), Buffer.from([50, 8])]), /reaches outside/],
  ];
  for (const [what, bytes, reason] of cases) assert.throws(() => unpackFar(bytes), reason, what);
});
