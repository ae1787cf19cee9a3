#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/distance_field.h"
#include "engine/render/font_atlas.h"

namespace engine::render {
namespace {

constexpr float kSpread = 8;

// The signed distance (atlas pixels, + inside) a field byte stands for.
float Distance(unsigned char value) { return (static_cast<float>(value) / 255.0f - 0.5f) * 2.0f * kSpread; }

// A 40x40 coverage image: columns below `edge` covered, the column at `edge` covered by `partial`.
std::vector<unsigned char> HalfPlane(int edge, unsigned char partial) {
    std::vector<unsigned char> image(40 * 40, 0);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < edge; ++x) image[static_cast<std::size_t>(y * 40 + x)] = 255;
        image[static_cast<std::size_t>(y * 40 + edge)] = partial;
    }
    return image;
}

struct EdgeCase {
    unsigned char partial;  // coverage of the edge column
    float edgeX;            // where the edge lies, in pixel-centre coordinates
};

class FieldEdge : public ::testing::TestWithParam<EdgeCase> {};

// Far from the image's sides the field is the distance to a straight edge: exact to a tenth of a pixel
// on both sides, the partly covered column moving the edge within its pixel.
TEST_P(FieldEdge, GivesTheDistanceToTheEdgeOnBothSides) {
    std::vector<unsigned char> field;
    CoverageToDistanceField(HalfPlane(20, GetParam().partial).data(), 40, 40, kSpread, field);
    ASSERT_EQ(field.size(), 40u * 40u);
    for (int x = 13; x <= 27; ++x) {
        const float expected = std::clamp(GetParam().edgeX - static_cast<float>(x), -kSpread, kSpread);
        EXPECT_NEAR(Distance(field[static_cast<std::size_t>(20 * 40 + x)]), expected, 0.1f) << "column " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Coverage, FieldEdge,
                         ::testing::Values(EdgeCase{0, 19.5f}, EdgeCase{255, 20.5f}, EdgeCase{128, 20.0f},
                                           EdgeCase{64, 19.75f}));

TEST(DistanceField, AnEmptyOrFullImageIsFarOutsideOrFarInside) {
    std::vector<unsigned char> field;
    const std::vector<unsigned char> empty(12 * 7, 0), full(12 * 7, 255);
    CoverageToDistanceField(empty.data(), 12, 7, kSpread, field);
    for (unsigned char v : field) EXPECT_EQ(v, 0);
    CoverageToDistanceField(full.data(), 12, 7, kSpread, field);
    for (unsigned char v : field) EXPECT_EQ(v, 255);
}

// The font the game ships with, through the atlas the renderer uploads: each glyph's field reads
// inside where its coverage is mostly covered and outside where it is mostly empty, and the cells
// keep their margin clear of the next glyph.
TEST(FieldAtlas, EveryGlyphsFieldFollowsItsCoverageInsideItsOwnCell) {
    AtlasImage coverage, field;
    std::string error;
    ASSERT_TRUE(LoadAtlasImage(coverage, error)) << error;
    ASSERT_TRUE(BuildFieldAtlas(coverage, field, error)) << error;
    constexpr int size = FontAtlas::kAtlasSize, pad = FontAtlas::kFieldSpread, from = FontAtlas::kCoverageSize;
    ASSERT_EQ(coverage.size, from);
    ASSERT_EQ(field.size, size);
    ASSERT_EQ(field.pixels.size(), static_cast<std::size_t>(size * size));
    EXPECT_EQ(field.ascender, coverage.ascender);
    std::vector<unsigned char> owner(static_cast<std::size_t>(size * size), 0);
    for (int c = kFirstGlyph; c <= kLastGlyph; ++c) {
        const Glyph& source = coverage.glyphs[static_cast<std::size_t>(c - kFirstGlyph)];
        const Glyph& to = field.glyphs[static_cast<std::size_t>(c - kFirstGlyph)];
        EXPECT_EQ(to.advance, source.advance);
        EXPECT_EQ(to.width, source.width);
        EXPECT_EQ(to.bearingY, source.bearingY);
        if (to.width <= 0) continue;
        const int w = static_cast<int>(to.width), h = static_cast<int>(to.height);
        const int fx = static_cast<int>(std::lround(to.u0 * size)), fy = static_cast<int>(std::lround(to.v0 * size));
        const int cx = static_cast<int>(std::lround(source.u0 * from)), cy = static_cast<int>(std::lround(source.v0 * from));
        ASSERT_TRUE(fx - pad >= 0 && fy - pad >= 0 && fx + w + pad <= size && fy + h + pad <= size) << char(c);
        for (int y = fy - pad; y < fy + h + pad; ++y)
            for (int x = fx - pad; x < fx + w + pad; ++x) {
                unsigned char& o = owner[static_cast<std::size_t>(y * size + x)];
                ASSERT_EQ(o, 0) << "the cells of '" << static_cast<char>(o) << "' and '" << char(c) << "' overlap";
                o = static_cast<unsigned char>(c);
            }
        int agree = 0, judged = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int cov = coverage.pixels[static_cast<std::size_t>((cy + y) * from + cx + x)];
                const int value = field.pixels[static_cast<std::size_t>((fy + y) * size + fx + x)];
                if (cov > 64 && cov < 192) continue;  // on the edge: either side is right
                ++judged;
                agree += (cov >= 192) == (value > 127) ? 1 : 0;
            }
        EXPECT_GE(agree, judged * 99 / 100) << "glyph '" << char(c) << "'";
        // The margin reads as outside, so a quad reaching into it draws nothing there.
        for (int x = fx - pad; x < fx + w + pad; ++x)
            EXPECT_LT(field.pixels[static_cast<std::size_t>((fy - pad) * size + x)], 64) << "glyph '" << char(c) << "'";
    }
}

TEST(FieldAtlas, GlyphsThatDoNotFitAreAnErrorNotACutAtlas) {
    AtlasImage coverage, field;
    coverage.size = FontAtlas::kCoverageSize;
    coverage.pixels.assign(static_cast<std::size_t>(coverage.size * coverage.size), 255);
    for (Glyph& g : coverage.glyphs) g = {0, 0, 0.5f, 0.5f, 256, 256, 0, 256, 260};
    std::string error;
    EXPECT_FALSE(BuildFieldAtlas(coverage, field, error));
    EXPECT_NE(error.find("do not fit"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine::render
