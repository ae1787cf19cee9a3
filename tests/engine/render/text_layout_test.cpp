// Where HUD text lies on the screen: a text grows with its element's scale (a scale tween pops a word
// and its chip together), measured against its canvas's own scale.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/font_atlas.h"
#include "engine/render/text_layout.h"
#include "engine/ui/ui.h"

namespace {

using engine::Rect;
using engine::Vector2;

TEST(HudTextLayout, TextScalesWithItsElementAgainstItsCanvas) {
    engine::render::AtlasImage atlas;
    std::string error;
    ASSERT_TRUE(engine::render::LoadAtlasImage(atlas, error)) << error;
    const engine::render::FontMetrics font(atlas);
    engine::World world;
    engine::GameObject& root = world.CreateGameObject("Canvas");
    const engine::Canvas& canvas = root.AddComponent<engine::Canvas>();
    engine::GameObject& word = world.CreateGameObject("Word");
    word.GetTransform().SetParent(&root.GetTransform(), false);
    const engine::UIElement& element = word.AddComponent<engine::UIElement>();
    engine::Text& text = word.AddComponent<engine::Text>();
    text.Value("Nice");
    text.FontSize(100);
    const Vector2 screen{540, 960};

    auto height = [&] {
        Rect box;
        EXPECT_TRUE(engine::render::HudTextBounds(font, canvas, screen, element, text, box));
        return box.Size().y;
    };
    const float plain = height();
    word.GetTransform().LocalScale({2, 2, 1});
    EXPECT_NEAR(height(), 2 * plain, 1.0f);
    // A canvas scaled as a whole keeps its texts as they were: only the scale under it counts.
    root.GetTransform().LocalScale({3, 3, 1});
    EXPECT_NEAR(height(), 2 * plain, 1.0f);
    word.GetTransform().LocalScale({1, 0.5f, 1});
    EXPECT_NEAR(height(), plain * 0.5f, 1.0f);
}

}  // namespace
