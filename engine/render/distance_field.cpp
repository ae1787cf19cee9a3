// Every pixel learns its nearest edge pixel by dead reckoning (Grevera's two-pass propagation): each
// pass hands each pixel the nearest edge pixel of the neighbours already visited, keeping the closest
// by true Euclidean distance. Integer work only, a few neighbours a pixel, which matters in the page,
// where the atlas is made before the first frame. The edge pixels' coverage then places the edge within
// them (half a pixel out for a wholly covered or empty one), so a straight edge is exact to the subpixel.
#include "engine/render/distance_field.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine::render {
namespace {

// Scratch kept across the glyphs of an atlas: each pixel's nearest edge pixel (x -1: none yet) and the
// squared distance to it.
struct FieldScratch {
    std::vector<int> nearestX, nearestY, distance2;
};

// A pixel on the glyph's edge: partly covered, or wholly covered beside a wholly empty one, or wholly
// empty beside a wholly covered one (4-neighbours; the image's sides are no edge). Its coverage tells
// where in it the edge lies.
bool OnEdge(const unsigned char* coverage, int width, int height, int x, int y) {
    const unsigned char a = coverage[y * width + x];
    if (a != 0 && a != 255) return true;
    const unsigned char other = a == 255 ? 0 : 255;
    return (x > 0 && coverage[y * width + x - 1] == other) || (x + 1 < width && coverage[y * width + x + 1] == other) ||
           (y > 0 && coverage[(y - 1) * width + x] == other) || (y + 1 < height && coverage[(y + 1) * width + x] == other);
}

// Hands the pixel `to` the nearest edge pixel of the pixel `from` if that one is closer to (x, y).
[[gnu::always_inline]] inline void Offer(FieldScratch& s, int x, int y, int to, int from) {
    const int sx = s.nearestX[static_cast<std::size_t>(from)];
    if (sx < 0) return;
    const int sy = s.nearestY[static_cast<std::size_t>(from)];
    const int candidate = (x - sx) * (x - sx) + (y - sy) * (y - sy);
    if (candidate >= s.distance2[static_cast<std::size_t>(to)]) return;
    s.distance2[static_cast<std::size_t>(to)] = candidate;
    s.nearestX[static_cast<std::size_t>(to)] = sx;
    s.nearestY[static_cast<std::size_t>(to)] = sy;
}

// The pixels of the image's outer ring are neither visited nor handed on: a glyph's cell keeps a wide
// empty margin, so they lie far outside any glyph.
void NearestEdges(const unsigned char* coverage, int width, int height, FieldScratch& scratch) {
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    scratch.nearestX.assign(n, -1);
    scratch.nearestY.assign(n, -1);
    scratch.distance2.assign(n, INT_MAX);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (OnEdge(coverage, width, height, x, y)) {
                const auto i = static_cast<std::size_t>(y * width + x);
                scratch.nearestX[i] = x, scratch.nearestY[i] = y, scratch.distance2[i] = 0;
            }
    const int w = width;
    for (int y = 1; y + 1 < height; ++y) {
        for (int x = 1; x + 1 < width; ++x) {
            const int i = y * w + x;
            Offer(scratch, x, y, i, i - 1);
            Offer(scratch, x, y, i, i - w - 1);
            Offer(scratch, x, y, i, i - w);
            Offer(scratch, x, y, i, i - w + 1);
        }
        for (int x = width - 2; x >= 1; --x) Offer(scratch, x, y, y * w + x, y * w + x + 1);
    }
    for (int y = height - 2; y >= 1; --y) {
        for (int x = width - 2; x >= 1; --x) {
            const int i = y * w + x;
            Offer(scratch, x, y, i, i + 1);
            Offer(scratch, x, y, i, i + w + 1);
            Offer(scratch, x, y, i, i + w);
            Offer(scratch, x, y, i, i + w - 1);
        }
        for (int x = 1; x + 1 < width; ++x) Offer(scratch, x, y, y * w + x, y * w + x - 1);
    }
}

void ToField(const unsigned char* coverage, int width, int height, float spread, FieldScratch& scratch,
             std::vector<unsigned char>& field) {
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    field.assign(n, 0);
    if (n == 0) return;
    NearestEdges(coverage, width, height, scratch);
    const float reach = spread + 1;
    for (std::size_t i = 0; i < n; ++i) {
        const int j = scratch.nearestX[i] < 0 ? -1 : scratch.nearestY[i] * width + scratch.nearestX[i];
        // The edge lies (coverage - 0.5) of a pixel beyond the edge pixel's centre, on the covered side.
        const float beyond = j < 0 ? 0 : static_cast<float>(coverage[j]) / 255.0f - 0.5f;
        const int d2 = scratch.distance2[i];
        const float apart = j < 0 || static_cast<float>(d2) > reach * reach ? reach : std::sqrt(static_cast<float>(d2));
        float distance = static_cast<float>(coverage[i]) / 255.0f - 0.5f;  // > 0 inside; a partly covered pixel places the edge itself
        if (coverage[i] == 255) distance = apart + beyond;
        else if (coverage[i] == 0) distance = -(apart - beyond);
        const float value = std::clamp(0.5f + distance / (2.0f * spread), 0.0f, 1.0f);
        field[i] = static_cast<unsigned char>(value * 255.0f + 0.5f);
    }
}

}  // namespace

void CoverageToDistanceField(const unsigned char* coverage, int width, int height, float spread,
                             std::vector<unsigned char>& field) {
    FieldScratch scratch;
    ToField(coverage, width, height, spread, scratch, field);
}

bool BuildFieldAtlas(const AtlasImage& coverage, AtlasImage& field, std::string& error) {
    constexpr int size = FontAtlas::kAtlasSize, pad = FontAtlas::kFieldSpread;
    const float fsize = static_cast<float>(size);
    field.pixels.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0);
    field.size = size;
    field.ascender = coverage.ascender;
    field.descender = coverage.descender;
    field.glyphs = coverage.glyphs;
    std::vector<unsigned char> cell, cellField;
    FieldScratch scratch;
    int x = 0, y = 0, rowHeight = 0;
    for (Glyph& g : field.glyphs) {
        const int w = static_cast<int>(g.width), h = static_cast<int>(g.height);
        if (w <= 0 || h <= 0) continue;
        const int cw = w + 2 * pad, ch = h + 2 * pad;
        if (x + cw > size) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        if (y + ch > size || cw > size) {
            error = "the glyphs do not fit the distance field atlas";
            return false;
        }
        // The glyph's bitmap in the coverage atlas, copied into the middle of an empty cell.
        const int from = coverage.size;
        const int sx = static_cast<int>(g.u0 * static_cast<float>(from) + 0.5f), sy = static_cast<int>(g.v0 * static_cast<float>(from) + 0.5f);
        cell.assign(static_cast<std::size_t>(cw) * static_cast<std::size_t>(ch), 0);
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) {
                const int px = sx + col, py = sy + row;
                if (px < 0 || py < 0 || px >= from || py >= from || static_cast<std::size_t>(py * from + px) >= coverage.pixels.size()) continue;
                cell[static_cast<std::size_t>((row + pad) * cw + col + pad)] =
                    coverage.pixels[static_cast<std::size_t>(py * from + px)];
            }
        ToField(cell.data(), cw, ch, static_cast<float>(pad), scratch, cellField);
        for (int row = 0; row < ch; ++row)
            std::copy_n(cellField.begin() + row * cw, cw, field.pixels.begin() + (y + row) * size + x);
        g.u0 = static_cast<float>(x + pad) / fsize;
        g.v0 = static_cast<float>(y + pad) / fsize;
        g.u1 = static_cast<float>(x + pad + w) / fsize;
        g.v1 = static_cast<float>(y + pad + h) / fsize;
        x += cw;
        rowHeight = std::max(rowHeight, ch);
    }
    return true;
}

}  // namespace engine::render
