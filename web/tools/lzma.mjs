// The page's program files are sent LZMA-compressed (the .lzma format Debian's xz writes, with the unpacked
// size in its header): about a fifth smaller than gzip's best, and the same whether or not a server
// compresses them again. The page unpacks them with a small wasm of its own (web/unpack/lzma_unpack.cpp:
// unlike a decoder in JavaScript it runs at full speed from its first byte, which a cold load needs) through
// unpackWith, whose text the build copies into index.html (stamp_site.mjs), so the page and the build's
// check run the same code.
//
// encodeLzma(bytes) runs xz (scripts/install-deps.sh web); unpackWith(exports, bytes) gives the unpacked
// bytes, or throws with the reason for a file that is damaged, cut short or no such file.
import { execFileSync } from "node:child_process";

// Literal context bits 4, no position bits: the wasm's bytes depend on the byte before more than on where
// they lie (measured: a little smaller than xz's defaults for the wasm, the data and the script alike).
const kSettings = "preset=9e,lc=4,lp=0,pb=0,nice=273";

export function encodeLzma(bytes) {
  let packed;
  try {
    packed = execFileSync("xz", ["--format=lzma", `--lzma1=${kSettings}`, "-c"], { input: bytes, maxBuffer: 1 << 30 });
  } catch (error) {
    const why = error?.code === "ENOENT" ? "xz is not installed (scripts/install-deps.sh web)" : error?.message;
    throw new Error(`cannot compress: ${why}`);
  }
  // xz streams without knowing the size; the header gets it, so the reader knows what to expect.
  packed = Buffer.from(packed);
  packed.writeBigUInt64LE(BigInt(bytes.length), 5);
  return packed;
}

// Unpacks `packed` with the unpacker wasm's exports (web/unpack/lzma_unpack.cpp): the page's way and the
// build's check alike. Self-contained (no name from outside it), since the build copies its text into the page.
export function unpackWith(unpacker, packed) {
  var words = ["", "it is too short", "it is not an LZMA file", "it names no size the page takes", "its size is wrong",
               "its first byte is not the coder's", "it ends early", "a copy reaches before its start",
               "a copy runs past its end", "it ends before its size"];
  var src = packed instanceof Uint8Array ? packed : new Uint8Array(packed);
  if (src.length < 13) throw new Error("the packed file is damaged: " + words[1]);
  var size = src[5] + src[6] * 256 + src[7] * 65536 + src[8] * 16777216;
  if ((src[9] | src[10] | src[11] | src[12]) !== 0 || size > 268435456) throw new Error("the packed file is damaged: " + words[3]);
  var at = unpacker.lzma_buffer(src.length + size);
  if (!at) throw new Error("no memory to unpack " + size + " bytes");
  new Uint8Array(unpacker.memory.buffer, at, src.length).set(src);
  var result = unpacker.lzma_unpack(at, src.length, at + src.length, size);
  if (result !== 0) throw new Error("the packed file is damaged: " + (words[result] || "result " + result));
  return new Uint8Array(unpacker.memory.buffer, at + src.length, size).slice();
}
