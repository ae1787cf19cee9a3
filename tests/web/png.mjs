// Just enough PNG reading for the browser's screenshots (8-bit RGB or RGBA, not interlaced), and how much
// a picture varies: a blank or single-coloured page has next to no spread.
import { inflateSync } from "node:zlib";

export function decodePng(buffer) {
  if (buffer.readUInt32BE(0) !== 0x89504e47) throw new Error("not a PNG");
  let offset = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString("latin1", offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8], colour = body[9], interlace = body[12];
      if (depth !== 8 || interlace !== 0 || (colour !== 2 && colour !== 6))
        throw new Error(`unsupported PNG (depth ${depth}, colour type ${colour}, interlace ${interlace})`);
      channels = colour === 6 ? 4 : 3;
    } else if (type === "IDAT") {
      data.push(body);
    } else if (type === "IEND") {
      break;
    }
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = pixels.subarray(y * stride, (y + 1) * stride);
    const up = y > 0 ? pixels.subarray((y - 1) * stride, y * stride) : null;
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? out[x - channels] : 0;
      const b = up ? up[x] : 0;
      const c = up && x >= channels ? up[x - channels] : 0;
      let value = line[x];
      if (filter === 1) value += a;
      else if (filter === 2) value += b;
      else if (filter === 3) value += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        value += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      } else if (filter !== 0) throw new Error(`bad PNG filter ${filter}`);
      out[x] = value & 255;
    }
  }
  return { width, height, channels, pixels };
}

// Standard deviation of the brightness, the number of distinct colours (to 4 bits a channel) and of hues
// (15 degrees each, among pixels neither dark nor grey) that hold at least 0.1% of the pixels looked at.
export function pictureSpread(png) {
  const { pixels, channels } = png;
  let sum = 0, sumSquares = 0, n = 0;
  const colours = new Set();
  const hueCounts = new Array(24).fill(0);
  for (let i = 0; i + 2 < pixels.length; i += channels * 3) {
    const r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
    const luma = 0.299 * r + 0.587 * g + 0.114 * b;
    sum += luma;
    sumSquares += luma * luma;
    ++n;
    colours.add(((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
    const hi = Math.max(r, g, b), lo = Math.min(r, g, b);
    if (hi < 38 || hi - lo < 0.25 * hi) continue;
    let hue = hi === r ? (g - b) / (hi - lo) : hi === g ? 2 + (b - r) / (hi - lo) : 4 + (r - g) / (hi - lo);
    hue = (hue + 6) % 6;
    ++hueCounts[Math.min(23, Math.floor(hue * 4))];
  }
  const mean = sum / n;
  const hues = hueCounts.filter((count) => count >= n / 1000).length;
  return { deviation: Math.sqrt(Math.max(0, sumSquares / n - mean * mean)), colours: colours.size, hues };
}

// The share of a rectangle's pixels (device pixels, from the top-left) held by its commonest colour (to 4
// bits a channel): a flat button under its label shows one colour over most of it.
export function dominantShare(png, x0, y0, x1, y1) {
  const { pixels, channels, width, height } = png;
  const counts = new Map();
  let n = 0;
  for (let y = Math.max(0, Math.floor(y0)); y < Math.min(height, Math.ceil(y1)); ++y)
    for (let x = Math.max(0, Math.floor(x0)); x < Math.min(width, Math.ceil(x1)); ++x) {
      const i = (y * width + x) * channels;
      const key = ((pixels[i] >> 4) << 8) | ((pixels[i + 1] >> 4) << 4) | (pixels[i + 2] >> 4);
      counts.set(key, (counts.get(key) || 0) + 1);
      ++n;
    }
  return n ? Math.max(...counts.values()) / n : 0;
}

// The brightest channel value of any pixel in a rectangle (device pixels, from the top-left).
export function brightest(png, x0, y0, x1, y1) {
  const { pixels, channels, width, height } = png;
  let most = 0;
  for (let y = Math.max(0, Math.floor(y0)); y < Math.min(height, Math.ceil(y1)); ++y)
    for (let x = Math.max(0, Math.floor(x0)); x < Math.min(width, Math.ceil(x1)); ++x) {
      const i = (y * width + x) * channels;
      most = Math.max(most, pixels[i], pixels[i + 1], pixels[i + 2]);
    }
  return most;
}

// How sharp the edges in a rectangle (device pixels, from the top-left) are: along each row, every
// crossing from a pixel at most `lo` bright to one at least `hi` bright (or back) counts the pixels in
// between. A run of more than 8 is a row along an edge, not across one, and is left out. An edge as
// sharp as a pixel allows has 0 or 1 pixel between.
export function edgeRamps(png, x0, y0, x1, y1, lo, hi) {
  const { pixels, channels, width, height } = png;
  let crossings = 0, between = 0, widest = 0;
  for (let y = Math.max(0, Math.floor(y0)); y < Math.min(height, Math.ceil(y1)); ++y) {
    let last = -1, lastHigh = false;
    for (let x = Math.max(0, Math.floor(x0)); x < Math.min(width, Math.ceil(x1)); ++x) {
      const i = (y * width + x) * channels;
      const luma = 0.299 * pixels[i] + 0.587 * pixels[i + 1] + 0.114 * pixels[i + 2];
      if (luma > lo && luma < hi) continue;
      const high = luma >= hi;
      if (last >= 0 && high !== lastHigh && x - last - 1 <= 8) {
        ++crossings;
        between += x - last - 1;
        widest = Math.max(widest, x - last - 1);
      }
      last = x;
      lastHigh = high;
    }
  }
  return { crossings, mean: crossings ? between / crossings : 0, widest };
}
