// The page's program files are sent LZMA-compressed (the .lzma format Debian's xz writes, with the unpacked
// size in its header): about a fifth smaller than gzip's best, and the same whether or not a server
// compresses them again. decodeLzma is the page's own unpacker too: the build writes its source into
// index.html (stamp_site.mjs), so the page and these tools run the one function.
//
// encodeLzma(bytes) runs xz (scripts/install-deps.sh web); decodeLzma(bytes) gives the unpacked bytes, or
// throws with the reason for a file that is damaged, cut short or no such file.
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

// Self-contained (no name from outside it), since the build copies its text into the page. One function with
// the range coder's state in locals and each bit's decoding written out where it is needed: the page runs it
// once, cold, on the wasm, and calls or closures over shared state made it twice as slow.
export function decodeLzma(input) {
  var src = input instanceof Uint8Array ? input : new Uint8Array(input);
  if (src.length < 18) throw new Error("not a packed file (too short)");
  var props = src[0];
  if (props >= 225) throw new Error("not a packed file (bad properties)");
  var lc = props % 9, lp = ((props / 9) | 0) % 5, pb = (props / 45) | 0;
  var high = src[9] | (src[10] << 8) | (src[11] << 16) | (src[12] << 24);
  var size = src[5] + src[6] * 256 + src[7] * 65536 + src[8] * 16777216;
  // Over 256 MiB unpacked is a damaged header, not a file of the game's.
  if (high !== 0 || size > 268435456) throw new Error("not a packed file (unpacked size " + (high ? "unknown or huge" : size) + ")");
  if (src[13] !== 0) throw new Error("the packed file is damaged (its first byte)");
  var out = new Uint8Array(size);
  var at = 18, end = src.length, range = 0xffffffff;
  var code = ((src[14] << 24) | (src[15] << 16) | (src[16] << 8) | src[17]) >>> 0;
  function probabilities(n) {
    var a = new Uint16Array(n);
    a.fill(1024);
    return a;
  }
  var literal = probabilities(0x300 << (lc + lp));
  var isMatch = probabilities(12 << 4), isRep = probabilities(12), isRepG0 = probabilities(12);
  var isRepG1 = probabilities(12), isRepG2 = probabilities(12), isRep0Long = probabilities(12 << 4);
  var slots = probabilities(4 << 6), special = probabilities(115), align = probabilities(16);
  // Lengths: a choice of two bits, then 2-9 or 10-17 by position state, or 18-273 from one tree; one set
  // for matches, one for repeats.
  var matchChoice = probabilities(2), matchLow = probabilities(16 << 3), matchMid = probabilities(16 << 3), matchHigh = probabilities(256);
  var repChoice = probabilities(2), repLow = probabilities(16 << 3), repMid = probabilities(16 << 3), repHigh = probabilities(256);
  var pbMask = (1 << pb) - 1, lpMask = (1 << lp) - 1;
  var state = 0, rep0 = 0, rep1 = 0, rep2 = 0, rep3 = 0, o = 0;
  var i = 0, p = 0, bound = 0, b = 0, m = 0, k = 0, bits = 0, len = 0, posState = 0, base = 0;
  var choice, low, mid, high, tree;
  while (o < size) {
    posState = o & pbMask;
    i = (state << 4) + posState;
    p = isMatch[i];
    bound = (range >>> 11) * p;
    if (code < bound) {
      range = bound;
      isMatch[i] = p + ((2048 - p) >> 5);
      b = 0;
    } else {
      range -= bound;
      code -= bound;
      isMatch[i] = p - (p >> 5);
      b = 1;
    }
    if (range < 16777216) {
      if (at >= end) throw new Error("the packed file ends early");
      range = (range << 8) >>> 0;
      code = ((code << 8) | src[at++]) >>> 0;
    }
    if (b === 0) {
      base = 0x300 * (((o & lpMask) << lc) + ((o > 0 ? out[o - 1] : 0) >>> (8 - lc)));
      m = 1;
      if (state >= 7) {
        if (rep0 >= o) throw new Error("the packed file is damaged (a copy before the start)");
        var matchByte = out[o - rep0 - 1];
        while (m < 0x100) {
          var matchBit = (matchByte >>> 7) & 1;
          matchByte <<= 1;
          i = base + ((1 + matchBit) << 8) + m;
          p = literal[i];
          bound = (range >>> 11) * p;
          if (code < bound) {
            range = bound;
            literal[i] = p + ((2048 - p) >> 5);
            b = 0;
          } else {
            range -= bound;
            code -= bound;
            literal[i] = p - (p >> 5);
            b = 1;
          }
          if (range < 16777216) {
            if (at >= end) throw new Error("the packed file ends early");
            range = (range << 8) >>> 0;
            code = ((code << 8) | src[at++]) >>> 0;
          }
          m = (m << 1) | b;
          if (matchBit !== b) break;
        }
      }
      while (m < 0x100) {
        i = base + m;
        p = literal[i];
        bound = (range >>> 11) * p;
        if (code < bound) {
          range = bound;
          literal[i] = p + ((2048 - p) >> 5);
          b = 0;
        } else {
          range -= bound;
          code -= bound;
          literal[i] = p - (p >> 5);
          b = 1;
        }
        if (range < 16777216) {
          if (at >= end) throw new Error("the packed file ends early");
          range = (range << 8) >>> 0;
          code = ((code << 8) | src[at++]) >>> 0;
        }
        m = (m << 1) | b;
      }
      out[o++] = m & 0xff;
      state = state < 4 ? 0 : state < 10 ? state - 3 : state - 6;
      continue;
    }
    i = state;
    p = isRep[i];
    bound = (range >>> 11) * p;
    if (code < bound) {
      range = bound;
      isRep[i] = p + ((2048 - p) >> 5);
      b = 0;
    } else {
      range -= bound;
      code -= bound;
      isRep[i] = p - (p >> 5);
      b = 1;
    }
    if (range < 16777216) {
      if (at >= end) throw new Error("the packed file ends early");
      range = (range << 8) >>> 0;
      code = ((code << 8) | src[at++]) >>> 0;
    }
    if (b === 0) {
      rep3 = rep2;
      rep2 = rep1;
      rep1 = rep0;
      choice = matchChoice;
      low = matchLow;
      mid = matchMid;
      high = matchHigh;
      state = state < 7 ? 7 : 10;
    } else {
      i = state;
      p = isRepG0[i];
      bound = (range >>> 11) * p;
      if (code < bound) {
        range = bound;
        isRepG0[i] = p + ((2048 - p) >> 5);
        b = 0;
      } else {
        range -= bound;
        code -= bound;
        isRepG0[i] = p - (p >> 5);
        b = 1;
      }
      if (range < 16777216) {
        if (at >= end) throw new Error("the packed file ends early");
        range = (range << 8) >>> 0;
        code = ((code << 8) | src[at++]) >>> 0;
      }
      if (b === 0) {
        i = (state << 4) + posState;
        p = isRep0Long[i];
        bound = (range >>> 11) * p;
        if (code < bound) {
          range = bound;
          isRep0Long[i] = p + ((2048 - p) >> 5);
          b = 0;
        } else {
          range -= bound;
          code -= bound;
          isRep0Long[i] = p - (p >> 5);
          b = 1;
        }
        if (range < 16777216) {
          if (at >= end) throw new Error("the packed file ends early");
          range = (range << 8) >>> 0;
          code = ((code << 8) | src[at++]) >>> 0;
        }
        if (b === 0) {
          if (rep0 >= o) throw new Error("the packed file is damaged (a copy before the start)");
          state = state < 7 ? 9 : 11;
          out[o] = out[o - rep0 - 1];
          ++o;
          continue;
        }
      } else {
        var distance;
        i = state;
        p = isRepG1[i];
        bound = (range >>> 11) * p;
        if (code < bound) {
          range = bound;
          isRepG1[i] = p + ((2048 - p) >> 5);
          b = 0;
        } else {
          range -= bound;
          code -= bound;
          isRepG1[i] = p - (p >> 5);
          b = 1;
        }
        if (range < 16777216) {
          if (at >= end) throw new Error("the packed file ends early");
          range = (range << 8) >>> 0;
          code = ((code << 8) | src[at++]) >>> 0;
        }
        if (b === 0) {
          distance = rep1;
        } else {
          i = state;
          p = isRepG2[i];
          bound = (range >>> 11) * p;
          if (code < bound) {
            range = bound;
            isRepG2[i] = p + ((2048 - p) >> 5);
            b = 0;
          } else {
            range -= bound;
            code -= bound;
            isRepG2[i] = p - (p >> 5);
            b = 1;
          }
          if (range < 16777216) {
            if (at >= end) throw new Error("the packed file ends early");
            range = (range << 8) >>> 0;
            code = ((code << 8) | src[at++]) >>> 0;
          }
          if (b === 0) {
            distance = rep2;
          } else {
            distance = rep3;
            rep3 = rep2;
          }
          rep2 = rep1;
        }
        rep1 = rep0;
        rep0 = distance;
      }
      choice = repChoice;
      low = repLow;
      mid = repMid;
      high = repHigh;
      state = state < 7 ? 8 : 11;
    }
    // The length, 0-based.
    i = 0;
    p = choice[i];
    bound = (range >>> 11) * p;
    if (code < bound) {
      range = bound;
      choice[i] = p + ((2048 - p) >> 5);
      b = 0;
    } else {
      range -= bound;
      code -= bound;
      choice[i] = p - (p >> 5);
      b = 1;
    }
    if (range < 16777216) {
      if (at >= end) throw new Error("the packed file ends early");
      range = (range << 8) >>> 0;
      code = ((code << 8) | src[at++]) >>> 0;
    }
    if (b === 0) {
      tree = low;
      base = posState << 3;
      bits = 3;
      len = 0;
    } else {
      i = 1;
      p = choice[i];
      bound = (range >>> 11) * p;
      if (code < bound) {
        range = bound;
        choice[i] = p + ((2048 - p) >> 5);
        b = 0;
      } else {
        range -= bound;
        code -= bound;
        choice[i] = p - (p >> 5);
        b = 1;
      }
      if (range < 16777216) {
        if (at >= end) throw new Error("the packed file ends early");
        range = (range << 8) >>> 0;
        code = ((code << 8) | src[at++]) >>> 0;
      }
      if (b === 0) {
        tree = mid;
        base = posState << 3;
        bits = 3;
        len = 8;
      } else {
        tree = high;
        base = 0;
        bits = 8;
        len = 16;
      }
    }
    m = 1;
    for (k = 0; k < bits; ++k) {
      i = base + m;
      p = tree[i];
      bound = (range >>> 11) * p;
      if (code < bound) {
        range = bound;
        tree[i] = p + ((2048 - p) >> 5);
        b = 0;
      } else {
        range -= bound;
        code -= bound;
        tree[i] = p - (p >> 5);
        b = 1;
      }
      if (range < 16777216) {
        if (at >= end) throw new Error("the packed file ends early");
        range = (range << 8) >>> 0;
        code = ((code << 8) | src[at++]) >>> 0;
      }
      m = (m << 1) | b;
    }
    len += m - (1 << bits);
    if (state === 7 || state === 10) {
      // A new distance: its slot, then the bits the slot leaves open.
      base = (len < 3 ? len : 3) << 6;
      m = 1;
      for (k = 0; k < 6; ++k) {
        i = base + m;
        p = slots[i];
        bound = (range >>> 11) * p;
        if (code < bound) {
          range = bound;
          slots[i] = p + ((2048 - p) >> 5);
          b = 0;
        } else {
          range -= bound;
          code -= bound;
          slots[i] = p - (p >> 5);
          b = 1;
        }
        if (range < 16777216) {
          if (at >= end) throw new Error("the packed file ends early");
          range = (range << 8) >>> 0;
          code = ((code << 8) | src[at++]) >>> 0;
        }
        m = (m << 1) | b;
      }
      var slot = m - 64;
      if (slot < 4) {
        rep0 = slot;
      } else {
        bits = (slot >>> 1) - 1;
        rep0 = ((2 | (slot & 1)) << bits) >>> 0;
        if (slot < 14) {
          base = rep0 - slot;
          m = 1;
          for (k = 0; k < bits; ++k) {
            i = base + m;
            p = special[i];
            bound = (range >>> 11) * p;
            if (code < bound) {
              range = bound;
              special[i] = p + ((2048 - p) >> 5);
              b = 0;
            } else {
              range -= bound;
              code -= bound;
              special[i] = p - (p >> 5);
              b = 1;
            }
            if (range < 16777216) {
              if (at >= end) throw new Error("the packed file ends early");
              range = (range << 8) >>> 0;
              code = ((code << 8) | src[at++]) >>> 0;
            }
            m = (m << 1) | b;
            rep0 += b << k;
          }
        } else {
          var direct = 0;
          for (k = 0; k < bits - 4; ++k) {
            range >>>= 1;
            b = code >= range ? 1 : 0;
            if (b) code -= range;
            direct = ((direct << 1) | b) >>> 0;
            if (range < 16777216) {
              if (at >= end) throw new Error("the packed file ends early");
              range = (range << 8) >>> 0;
              code = ((code << 8) | src[at++]) >>> 0;
            }
          }
          rep0 = (rep0 + direct * 16) >>> 0;
          m = 1;
          for (k = 0; k < 4; ++k) {
            i = m;
            p = align[i];
            bound = (range >>> 11) * p;
            if (code < bound) {
              range = bound;
              align[i] = p + ((2048 - p) >> 5);
              b = 0;
            } else {
              range -= bound;
              code -= bound;
              align[i] = p - (p >> 5);
              b = 1;
            }
            if (range < 16777216) {
              if (at >= end) throw new Error("the packed file ends early");
              range = (range << 8) >>> 0;
              code = ((code << 8) | src[at++]) >>> 0;
            }
            m = (m << 1) | b;
            rep0 = (rep0 + (b << k)) >>> 0;
          }
        }
        if (rep0 === 0xffffffff) throw new Error("the packed file ends before its size");
      }
    }
    len += 2;
    if (rep0 >= o) throw new Error("the packed file is damaged (a copy before the start)");
    if (len > size - o) throw new Error("the packed file is damaged (a copy past its size)");
    for (var from = o - rep0 - 1, stop = o + len; o < stop; ) out[o++] = out[from++];
  }
  return out;
}
