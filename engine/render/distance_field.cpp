// The distance transform is Felzenszwalb and Huttenlocher's exact squared Euclidean one: a lower
// envelope of parabolas per column, then per row. It is run twice, for the distance to the nearest
// covered pixel from outside and to the nearest empty one from inside; a partly covered pixel seeds both
// with its edge's offset (0.5 - coverage) instead of a whole pixel.
#include "engine/render/distance_field.h"

#include <algorithm>
#include <cmath>

namespace engine::render {
namespace {

constexpr float kFar = 1e20f;

// One line of the transform in place: `f` holds squared seed distances (kFar where none), `n` long.
// `v`, `z` and `d` are scratch of at least n (n + 1 for z).
void Transform1d(float* f, int n, std::vector<int>& v, std::vector<float>& z, std::vector<float>& d) {
    // Where the parabola rooted at q starts to lie below the one rooted at r.
    const auto meet = [f](int q, int r) {
        return ((f[q] + static_cast<float>(q * q)) - (f[r] + static_cast<float>(r * r))) / static_cast<float>(2 * (q - r));
    };
    std::size_t k = 0;
    v[0] = 0;
    z[0] = -kFar;
    z[1] = kFar;
    for (int q = 1; q < n; ++q) {
        float s = meet(q, v[k]);
        while (s <= z[k]) s = meet(q, v[--k]);  // z[0] is below every meeting point: k stops at 0
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = kFar;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < static_cast<float>(q)) ++k;
        const int r = v[k];
        d[static_cast<std::size_t>(q)] = static_cast<float>((q - r) * (q - r)) + f[r];
    }
    std::copy(d.begin(), d.begin() + n, f);
}

void Transform2d(std::vector<float>& grid, int width, int height) {
    const int longest = std::max(width, height);
    std::vector<int> v(static_cast<std::size_t>(longest));
    std::vector<float> z(static_cast<std::size_t>(longest) + 1), d(static_cast<std::size_t>(longest));
    std::vector<float> column(static_cast<std::size_t>(height));
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) column[static_cast<std::size_t>(y)] = grid[static_cast<std::size_t>(y * width + x)];
        Transform1d(column.data(), height, v, z, d);
        for (int y = 0; y < height; ++y) grid[static_cast<std::size_t>(y * width + x)] = column[static_cast<std::size_t>(y)];
    }
    for (int y = 0; y < height; ++y) Transform1d(grid.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width), width, v, z, d);
}

}  // namespace

void CoverageToDistanceField(const unsigned char* coverage, int width, int height, float spread,
                             std::vector<unsigned char>& field) {
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    field.assign(n, 0);
    if (n == 0) return;
    std::vector<float> outside(n), inside(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float a = static_cast<float>(coverage[i]) / 255.0f;
        if (coverage[i] == 255) {
            outside[i] = 0, inside[i] = kFar;
        } else if (coverage[i] == 0) {
            outside[i] = kFar, inside[i] = 0;
        } else {
            const float edge = 0.5f - a;  // > 0: the edge lies that far towards the covered side
            outside[i] = edge > 0 ? edge * edge : 0;
            inside[i] = edge < 0 ? edge * edge : 0;
        }
    }
    Transform2d(outside, width, height);
    Transform2d(inside, width, height);
    for (std::size_t i = 0; i < n; ++i) {
        const float distance = std::sqrt(inside[i]) - std::sqrt(outside[i]);  // > 0 inside the glyph
        const float value = std::clamp(0.5f + distance / (2.0f * spread), 0.0f, 1.0f);
        field[i] = static_cast<unsigned char>(std::lround(value * 255.0f));
    }
}

bool BuildFieldAtlas(const AtlasImage& coverage, AtlasImage& field, std::string& error) {
    constexpr int size = FontAtlas::kAtlasSize, pad = FontAtlas::kFieldSpread;
    const float fsize = static_cast<float>(size);
    field.pixels.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0);
    field.ascender = coverage.ascender;
    field.descender = coverage.descender;
    field.glyphs = coverage.glyphs;
    std::vector<unsigned char> cell, cellField;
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
        const int sx = static_cast<int>(std::lround(g.u0 * fsize)), sy = static_cast<int>(std::lround(g.v0 * fsize));
        cell.assign(static_cast<std::size_t>(cw) * static_cast<std::size_t>(ch), 0);
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) {
                const int px = sx + col, py = sy + row;
                if (px < 0 || py < 0 || px >= size || py >= size) continue;
                cell[static_cast<std::size_t>((row + pad) * cw + col + pad)] =
                    coverage.pixels[static_cast<std::size_t>(py * size + px)];
            }
        CoverageToDistanceField(cell.data(), cw, ch, static_cast<float>(pad), cellField);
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
