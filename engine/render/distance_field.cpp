// The distance transform is Felzenszwalb and Huttenlocher's exact squared Euclidean one, a lower
// envelope of parabolas per column and then per row, which also tells the nearest seed pixel. It runs
// twice: from every pixel to the nearest one not wholly covered (for the inside) and to the nearest one
// not wholly empty (for the outside). A seed's coverage places the edge within its pixel, half a pixel
// out for an empty or full one, so a straight edge is exact to the subpixel.
#include "engine/render/distance_field.h"

#include <algorithm>
#include <cmath>

namespace engine::render {
namespace {

constexpr float kFar = 1e20f;

// Scratch for one line of the transform.
struct Line {
    std::vector<int> v, nearest;
    std::vector<float> z, d;
    explicit Line(int n)
        : v(static_cast<std::size_t>(n)), nearest(static_cast<std::size_t>(n)), z(static_cast<std::size_t>(n) + 1),
          d(static_cast<std::size_t>(n)) {}
};

// One line in place: `f` holds squared distances (0 at a seed, kFar where none is known), `n` long;
// line.nearest[q] is the index along the line whose parabola gives q its distance.
void Transform1d(float* f, int n, Line& line) {
    // Where the parabola rooted at q starts to lie below the one rooted at r.
    const auto meet = [f](int q, int r) {
        return ((f[q] + static_cast<float>(q * q)) - (f[r] + static_cast<float>(r * r))) / static_cast<float>(2 * (q - r));
    };
    std::vector<int>& v = line.v;
    std::vector<float>& z = line.z;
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
        line.d[static_cast<std::size_t>(q)] = static_cast<float>((q - r) * (q - r)) + f[r];
        line.nearest[static_cast<std::size_t>(q)] = r;
    }
    std::copy(line.d.begin(), line.d.begin() + n, f);
}

// For every pixel, the index of the nearest pixel whose coverage is not `unlike` (not wholly covered
// for 255, not wholly empty for 0), or -1 when there is none.
void NearestSeeds(const unsigned char* coverage, int width, int height, unsigned char unlike, std::vector<int>& nearest) {
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<float> grid(n);
    std::vector<int> seedRow(n);
    for (std::size_t i = 0; i < n; ++i) grid[i] = coverage[i] != unlike ? 0 : kFar;
    Line columnLine(height), rowLine(width);
    std::vector<float> column(static_cast<std::size_t>(height));
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) column[static_cast<std::size_t>(y)] = grid[static_cast<std::size_t>(y * width + x)];
        Transform1d(column.data(), height, columnLine);
        for (int y = 0; y < height; ++y) {
            grid[static_cast<std::size_t>(y * width + x)] = column[static_cast<std::size_t>(y)];
            seedRow[static_cast<std::size_t>(y * width + x)] = columnLine.nearest[static_cast<std::size_t>(y)];
        }
    }
    nearest.assign(n, -1);
    for (int y = 0; y < height; ++y) {
        float* row = grid.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        Transform1d(row, width, rowLine);
        for (int x = 0; x < width; ++x) {
            if (row[x] >= kFar * 0.5f) continue;
            const int c = rowLine.nearest[static_cast<std::size_t>(x)];
            nearest[static_cast<std::size_t>(y * width + x)] = seedRow[static_cast<std::size_t>(y * width + c)] * width + c;
        }
    }
}

}  // namespace

void CoverageToDistanceField(const unsigned char* coverage, int width, int height, float spread,
                             std::vector<unsigned char>& field) {
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    field.assign(n, 0);
    if (n == 0) return;
    std::vector<int> notFull, notEmpty;
    NearestSeeds(coverage, width, height, 255, notFull);
    NearestSeeds(coverage, width, height, 0, notEmpty);
    const auto apart = [width](std::size_t i, int j) {
        const int ix = static_cast<int>(i) % width, iy = static_cast<int>(i) / width, jx = j % width, jy = j / width;
        return std::sqrt(static_cast<float>((ix - jx) * (ix - jx) + (iy - jy) * (iy - jy)));
    };
    const auto covered = [coverage](int j) { return static_cast<float>(coverage[j]) / 255.0f; };
    for (std::size_t i = 0; i < n; ++i) {
        float distance = 0;  // > 0 inside the glyph
        if (coverage[i] == 255) {
            const int j = notFull[i];
            distance = j < 0 ? spread : apart(i, j) - (0.5f - covered(j));
        } else if (coverage[i] == 0) {
            const int j = notEmpty[i];
            distance = j < 0 ? -spread : -(apart(i, j) - (covered(j) - 0.5f));
        } else {
            distance = covered(static_cast<int>(i)) - 0.5f;
        }
        const float value = std::clamp(0.5f + distance / (2.0f * spread), 0.0f, 1.0f);
        field[i] = static_cast<unsigned char>(value * 255.0f + 0.5f);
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
        const int sx = static_cast<int>(g.u0 * fsize + 0.5f), sy = static_cast<int>(g.v0 * fsize + 0.5f);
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
