// How text and buttons look as drawn: letters as sharp as the shapes beside them at any size, an
// outline and a shadow that keep a text readable over its own colour, and buttons with round corners
// on a shadow that sink while held.
#include <algorithm>
#include <iostream>
#include <string>

#include "engine/ui/ui.h"

#include "tests/engine/render/gl_fixture.h"

namespace render_test {
namespace {

using engine::Color;

float Luma(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// Edges crossed along the rows of a region, and how many pixels lie between the two sides' levels
// (strictly between lo and hi in brightness) on each: 0 or 1 for an edge as sharp as a pixel allows.
// A run longer than kAlongAnEdge is a row that runs along an edge, not across one, and is left out.
constexpr int kAlongAnEdge = 8;

struct Ramps {
    int crossings = 0, between = 0, widest = 0;
    double Mean() const { return crossings ? static_cast<double>(between) / crossings : 0; }
};

Ramps RampsOf(const Picture& p, int x0, int x1, int y0, int y1, float lo, float hi) {
    Ramps r;
    for (int y = y0; y < y1; ++y) {
        int last = -1;
        bool lastHigh = false;
        for (int x = x0; x < x1; ++x) {
            const float v = Luma(p.At(x, y));
            if (v > lo && v < hi) continue;
            const bool high = v >= hi;
            if (last >= 0 && high != lastHigh && x - last - 1 <= kAlongAnEdge) {
                const int width = x - last - 1;
                ++r.crossings;
                r.between += width;
                r.widest = std::max(r.widest, width);
            }
            last = x;
            lastHigh = high;
        }
    }
    return r;
}

std::string Canvas(const std::string& children) {
    return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" + children + "]}]}";
}

using TextLook = GlFixture;

// A letter drawn at three times the atlas's size (more than the title is on a phone at three device pixels to
// the point) keeps edges as sharp as a solid shape's beside it: a pixel at most between inside and
// outside, across its upright stems.
TEST_F(TextLook, LettersDrawnLargeAreAsSharpAsAShapesEdge) {
    // The letters are 150 pixels to the size, in the upper half; the box is in the lower half.
    Load(R"({"objects": [
        {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera", "_backgroundColor": [0, 0, 0]}]},
        {"name": "Box", "transform": {"position": [0, -1.3, 6], "rotation": [0, 0, 20], "scale": [1.6, 1.6, 1.6]},
         "components": [{"type": "MeshRenderer", "_shape": "Box", "_material": {"color": [1, 1, 1]}}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
         {"name": "Letters", "transform": {"position": [0, 300, 0]},
          "components": [{"type": "UIElement", "_size": [1000, 700]},
                         {"type": "Text", "_text": "HIH", "_fontSize": 600, "_color": [1, 1, 1],
                          "_outlineWidth": 0, "_shadowColor": [0, 0, 0, 0]}]}]}]})");
    if (!renderer->HasFont()) GTEST_SKIP() << "no font installed";
    const Picture p = Frames();
    const float face = Luma(Under(p, {0, -1.3f, 6}));
    ASSERT_GT(face, 0.3f) << "the box is lit";
    const Ramps letters = RampsOf(p, 0, kWidth, 60, 220, 0.15f, 0.85f);
    const Ramps shape = RampsOf(p, 0, kWidth, 300, 470, 0.15f * face, 0.85f * face);
    ASSERT_GE(letters.crossings, 200);
    ASSERT_GE(shape.crossings, 100);
    EXPECT_LE(letters.Mean(), 1.0) << "the box's edges: " << shape.Mean();
    // The box's edges are not antialiased here: the letters may have one pixel of antialiasing more.
    EXPECT_LE(letters.Mean(), shape.Mean() + 1) << "the box's edges: " << shape.Mean();
    EXPECT_LE(letters.widest, 2);
    std::cout << "pixels between inside and outside per edge: letters " << letters.Mean() << " (widest " << letters.widest
              << "), box " << shape.Mean() << "\n";
}

// White letters on a white panel: the outline and the shadow are all that shows of them, the shadow
// lower than the letters; without either, the letters are lost in the panel.
TEST_F(TextLook, OutlineAndShadowKeepATextReadableOverItsOwnColour) {
    if (!renderer->HasFont()) GTEST_SKIP() << "no font installed";
    const auto draw = [this](const std::string& effects) {
        world = std::make_unique<engine::World>();
        world->Input().screenSize = {kWidth, kHeight};
        engine::InstallEngine(*world);
        Load(Canvas(R"(
            {"name": "Panel", "components": [{"type": "UIElement", "_size": [1080, 1920]}, {"type": "Image", "_color": [1, 1, 1]}],
             "children": [{"name": "Word", "components": [{"type": "UIElement", "_size": [1000, 300]},
                 {"type": "Text", "_text": "Nice", "_fontSize": 240, "_color": [1, 1, 1])" + effects + "}]}]}"));
        return Frames();
    };
    // Rows of the word: its box is pixels 202..278 from the top; count what is darker than the panel
    // above the middle and below it.
    const auto dark = [](const Picture& p, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < kWidth; ++x) n += Luma(p.At(x, y)) < 0.8f ? 1 : 0;
        return n;
    };
    const Picture plain = draw(R"(, "_outlineWidth": 0, "_shadowColor": [0, 0, 0, 0])");
    EXPECT_EQ(dark(plain, 0, kHeight), 0) << "white on white with nothing round it";

    const Picture outlined = draw("");
    const int upper = dark(outlined, 170, 240), lower = dark(outlined, 240, 310);
    EXPECT_GT(upper, 400) << "an outline round the letters";
    EXPECT_GT(lower, upper) << "the shadow falls below";

    const Picture shadowOnly = draw(R"(, "_outlineWidth": 0)");
    EXPECT_GT(dark(shadowOnly, 0, kHeight), 100);
    EXPECT_LT(dark(shadowOnly, 0, kHeight), dark(outlined, 0, kHeight));
    const Picture outlineOnly = draw(R"(, "_shadowColor": [0, 0, 0, 0], "_outlineColor": [1, 0, 0, 1])");
    int red = 0;
    for (int y = 170; y < 310; ++y)
        for (int x = 0; x < kWidth; ++x) red += Near(outlineOnly.At(x, y), {1, 0, 0, 1}, 0.1f) ? 1 : 0;
    EXPECT_GT(red, 300) << "the outline takes its own colour";
}

// A button is a rounded box on a soft shadow; from the frame a finger lands on it, it is smaller and
// darker until the finger lifts.
TEST_F(TextLook, AButtonHasRoundCornersAShadowAndSinksWhileHeld) {
    // Canvas (x, y) is pixel 135 + x/4, 240 + y/4 from the bottom; the button spans pixels 85..185 across
    // and 215..265 up (from the bottom).
    Load(Canvas(R"(
        {"name": "Back", "components": [{"type": "UIElement", "_size": [1080, 1920]}, {"type": "Image", "_color": [0.2, 0.6, 1]}]},
        {"name": "Play", "transform": {"position": [0, 0, 0]},
         "components": [{"type": "UIElement", "_size": [400, 200]}, {"type": "Image", "_color": [1, 0.5, 0]},
                        {"type": "Button", "_onClick": "Play.Go", "_cornerRadius": 60}]})"));
    int clicks = 0;
    engine::RegisterButtonHandler("Play.Go", [&clicks](engine::Button&) { ++clicks; });
    const Color orange{1, 0.5f, 0, 1}, sky{0.2f, 0.6f, 1, 1};
    const auto at = [](const Picture& p, int x, int yUp) { return p.At(x, kHeight - 1 - yUp); };
    const Picture up = Frames();
    EXPECT_TRUE(Near(at(up, 135, 240), orange));
    EXPECT_TRUE(Near(at(up, 87, 240), orange)) << "the left edge, halfway up";
    EXPECT_FALSE(Near(at(up, 86, 216), orange)) << "the corner is cut round";
    EXPECT_LT(Luma(at(up, 135, 212)), Luma(sky) - 0.05f) << "a shadow under the bottom edge";

    world->Input().pointerPosition = {135, 240};
    world->Input().pointerDown = world->Input().pointerHeld = true;
    const Picture held = Frames();
    world->Input().pointerDown = false;
    const Color middle = at(held, 135, 240);
    EXPECT_LT(Luma(middle), Luma(orange) - 0.05f) << "darker while held";
    EXPECT_GT(middle.r, 2 * middle.b) << "still orange";
    EXPECT_FALSE(Near(at(held, 87, 240), orange, 0.2f)) << "smaller while held";
    EXPECT_TRUE(Near(at(Frames(), 135, 240), middle, 0.02f)) << "held on";

    EXPECT_EQ(clicks, 0) << "nothing happens before the release";

    world->Input().pointerHeld = false;
    world->Input().pointerUp = true;
    const Picture released = Frames();
    EXPECT_EQ(clicks, 1) << "the release acts";
    EXPECT_TRUE(Near(at(released, 135, 240), orange));
    EXPECT_TRUE(Near(at(released, 87, 240), orange));
    engine::UnregisterButtonHandler("Play.Go");
}

}  // namespace
}  // namespace render_test
