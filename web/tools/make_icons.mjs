// Draws the page's icons: an orange basketball with its seams on the game's night blue, written as PNG files.
// Each pixel is the share of 4x4 samples inside each shape, so the edges are smooth at every size.
//
//   node web/tools/make_icons.mjs OUTPUT_FOLDER
//
// icon-192.png and icon-512.png: the ball on a rounded square, corners clear (any purpose); icon-maskable-512.png:
// the square filled to the edge, the ball inside the middle 80% that every mask keeps; apple-touch-icon.png
// (180, opaque: iOS rounds it itself); favicon-32.png for the tab.
import { mkdirSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { deflateSync } from "node:zlib";
import { fileURLToPath } from "node:url";

const night = [16, 24, 38], orange = [255, 138, 31], seam = [58, 28, 8];

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, body) {
  const head = Buffer.alloc(8), tail = Buffer.alloc(4);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, "ascii");
  tail.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
  return Buffer.concat([head, body, tail]);
}

// RGBA rows (one filter byte each) to a PNG file's bytes.
export function encodePng(width, height, rgba) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);  // 8 bits, RGBA, deflate, no filter choice, no interlace
  const rows = Buffer.alloc(height * (width * 4 + 1));
  for (let y = 0; y < height; ++y) rgba.copy(rows, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk("IHDR", header),
                        chunk("IDAT", deflateSync(rows, { level: 9 })), chunk("IEND", Buffer.alloc(0))]);
}

// Coverage of the shapes at a point of the unit square (0..1 both ways, y down).
function shapes(x, y, { ballRadius, corner }) {
  const inSquare = () => {
    if (corner <= 0) return true;
    const cx = Math.min(Math.max(x, corner), 1 - corner), cy = Math.min(Math.max(y, corner), 1 - corner);
    return (x - cx) ** 2 + (y - cy) ** 2 <= corner * corner;
  };
  const dx = x - 0.5, dy = y - 0.5, r = Math.hypot(dx, dy) / ballRadius;
  const ball = r <= 1;
  const width = 0.045;  // of the ball's radius, each seam's half width
  const u = dx / ballRadius, v = dy / ballRadius;
  // A vertical and a horizontal great circle, and two side seams curving like a ball's.
  const onSeam = Math.abs(u) < width || Math.abs(v) < width ||
                 Math.abs(Math.hypot(u - 1.25, v) - 0.85) < width || Math.abs(Math.hypot(u + 1.25, v) - 0.85) < width;
  return { square: inSquare(), ball, seam: ball && onSeam && r < 0.97 };
}

export function drawIcon(size, look) {
  const rgba = Buffer.alloc(size * size * 4);
  const n = 4;
  for (let py = 0; py < size; ++py) {
    for (let px = 0; px < size; ++px) {
      let a = 0, r = 0, g = 0, b = 0;
      for (let sy = 0; sy < n; ++sy) {
        for (let sx = 0; sx < n; ++sx) {
          const s = shapes((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size, look);
          const colour = s.seam ? seam : s.ball ? orange : s.square ? night : null;
          if (!colour) continue;
          a += 1;
          r += colour[0];
          g += colour[1];
          b += colour[2];
        }
      }
      const i = (py * size + px) * 4;
      if (a > 0) rgba.set([Math.round(r / a), Math.round(g / a), Math.round(b / a), Math.round((255 * a) / (n * n))], i);
    }
  }
  return encodePng(size, size, rgba);
}

export const icons = [
  { name: "icon-192.png", size: 192, look: { ballRadius: 0.36, corner: 0.18 } },
  { name: "icon-512.png", size: 512, look: { ballRadius: 0.36, corner: 0.18 } },
  { name: "icon-maskable-512.png", size: 512, look: { ballRadius: 0.3, corner: 0 } },
  { name: "apple-touch-icon.png", size: 180, look: { ballRadius: 0.36, corner: 0 } },
  { name: "favicon-32.png", size: 32, look: { ballRadius: 0.44, corner: 0.18 } },
];

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder, ...rest] = process.argv.slice(2);
  if (!folder || rest.length > 0) {
    console.error("usage: make_icons.mjs OUTPUT_FOLDER");
    process.exit(2);
  }
  try {
    mkdirSync(folder, { recursive: true });
    for (const icon of icons) writeFileSync(join(folder, icon.name), drawIcon(icon.size, icon.look));
  } catch (error) {
    console.error(`make_icons.mjs: cannot write the icons to ${folder}: ${error?.message ?? error}`);
    process.exit(1);
  }
}
