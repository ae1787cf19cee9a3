// Packs a file for the page by taking out what repeats far away: gzip only looks 32 KB back, and the content
// file repeats whole stretches (one level's objects are much like another's) much farther apart. Each copy of
// at least kMinLength bytes that lies more than gzip's window back becomes a reference to the earlier one;
// what is left, gzip'd as the server sends it, is some 40% smaller for the content file (a little over 1% for
// the wasm). The page undoes it (unpackFar in web/index.html) before the program sees the bytes.
//
// Format: "HSFP1", the unpacked length (varint), then blocks of varint literal length, the literals, varint
// distance back and varint copy length; the last block copies nothing (distance and length 0).
const kMagic = Buffer.from("HSFP1");
const kWindow = 32768;   // gzip's own reach: nearer repeats are left to it
const kMinLength = 32;   // shorter copies cost gzip more as references than as text
const kKey = 8;          // bytes hashed to find candidates
const kCandidates = 16;  // most recent places of a key tried

function varint(value, out) {
  for (;;) {
    const low = value % 128;
    value = Math.floor(value / 128);
    out.push(value > 0 ? low | 128 : low);
    if (value === 0) return;
  }
}

export function packFar(bytes) {
  const places = new Map();
  const remember = (at) => {
    if (at + kKey > bytes.length) return;
    const key = bytes.toString("latin1", at, at + kKey);
    const list = places.get(key);
    if (list) list.push(at);
    else places.set(key, [at]);
  };
  const head = [];
  varint(bytes.length, head);
  const chunks = [kMagic, Buffer.from(head)];
  let literalsFrom = 0;
  const block = (end, distance, length) => {
    const sizes = [];
    varint(end - literalsFrom, sizes);
    const tail = [];
    varint(distance, tail);
    varint(length, tail);
    chunks.push(Buffer.from(sizes), bytes.subarray(literalsFrom, end), Buffer.from(tail));
  };
  let i = 0;
  while (i + kKey <= bytes.length) {
    const list = places.get(bytes.toString("latin1", i, i + kKey)) ?? [];
    let bestLength = 0, bestFrom = 0;
    for (let c = list.length - 1, tried = 0; c >= 0 && tried < kCandidates; --c) {
      const from = list[c];
      if (i - from <= kWindow) continue;
      ++tried;
      let length = 0;
      while (i + length < bytes.length && bytes[from + length] === bytes[i + length]) ++length;
      if (length > bestLength) [bestLength, bestFrom] = [length, from];
    }
    if (bestLength >= kMinLength) {
      block(i, i - bestFrom, bestLength);
      for (let k = i; k < i + bestLength; ++k) remember(k);
      i += bestLength;
      literalsFrom = i;
    } else {
      remember(i);
      ++i;
    }
  }
  block(bytes.length, 0, 0);
  return Buffer.concat(chunks);
}

// The same as the page's unpackFar, for the build's own check and the tests.
export function unpackFar(packed) {
  if (!packed.subarray(0, kMagic.length).equals(kMagic)) throw new Error("not a packed file");
  let at = kMagic.length;
  const read = () => {
    let value = 0, scale = 1, byte;
    do {
      if (at >= packed.length) throw new Error("the packed file ends early");
      byte = packed[at++];
      value += (byte & 127) * scale;
      scale *= 128;
    } while (byte & 128);
    return value;
  };
  const out = Buffer.alloc(read());
  let o = 0, ended = false;
  while (!ended) {
    const literals = read();
    if (at + literals > packed.length || o + literals > out.length) throw new Error("a block runs past the end");
    packed.copy(out, o, at, at + literals);
    at += literals;
    o += literals;
    const distance = read(), length = read();
    if (distance > o || o + length > out.length) throw new Error("a copy reaches outside the file");
    for (let k = 0; k < length; ++k) out[o + k] = out[o - distance + k];
    o += length;
    ended = length === 0;
  }
  if (at !== packed.length) throw new Error("bytes follow the last block");
  if (o !== out.length) throw new Error("the packed file is short of its length");
  return out;
}
