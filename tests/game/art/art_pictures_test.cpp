// The game's art through the real renderer: the ball look on every basketball, a tint over it, and the
// runner posed by the shipped controller.
#include <gtest/gtest.h>

#include "engine/anim/anim.h"
#include "engine/graphics/graphics.h"
#include "engine/render/gl.h"
#include "engine/render/shaders.h"
#include "game/art/game_models.h"
#include "game/art/looks.h"
#include "tests/engine/render/gl_fixture.h"

namespace {

using engine::Color;
using render_test::GlFixture;
using render_test::Picture;

// The cleared background of the camera in Scene: a pixel near it shows that nothing was drawn
// there.
constexpr Color kBlack{0, 0, 0, 1};
constexpr int kPictureHeight = 480;  // the fixture's

// Runs while the program's globals are initialised, so the models are registered before any
// fixture loads a scene that names their shapes.
const bool kModelsRegistered = [] {
    RegisterGameModels();
    return true;
}();

// Wraps the given objects in a scene that already has a camera. The text follows a comma, so it
// must hold at least one object, with commas between several and none at the end.
std::string Scene(const std::string& objects) {
    return R"({"objects": [{"name": "Camera", "tag": "MainCamera",
                "components": [{"type": "Camera", "_backgroundColor": [0, 0, 0]}]}, )" +
           objects + "]}";
}

// Pixels around a point, by what they look like: near `colour`, or dark (the lines).
struct Census {
    int near = 0, dark = 0;
};

// Looks at 25 x 25 = 625 pixels, so the tests' 250 is two fifths of the window. It projects
// through Camera::Main(), so a scene must be loaded first.
Census Around(const Picture& picture, engine::Vector3 point, Color colour) {
    Census census;
    const engine::Vector3 centre = engine::Camera::Main()->WorldToScreenPoint(point);
    for (int dy = -12; dy <= 12; ++dy)
        for (int dx = -12; dx <= 12; ++dx) {
            // Screen y grows upwards and picture rows downwards: with a height of 480, y = 100 is
            // read from row 379.
            const Color c = picture.At(static_cast<int>(centre.x) + dx, kPictureHeight - 1 - static_cast<int>(centre.y) + dy);
            // The cosine of the angle between the two colours taken as vectors. Brightness cancels
            // out, so a shaded side still matches: (0.1, 0.15, 0.475) against (0.2, 0.3, 0.95)
            // gives 1, while the green tint (0.2, 0.9, 0.2) against that blue gives about 0.52.
            // The lower bound keeps a black pixel from dividing by zero.
            const float hue = (c.r * colour.r + c.g * colour.g + c.b * colour.b) /
                              std::max(1e-3f, std::sqrt((c.r * c.r + c.g * c.g + c.b * c.b) *
                                                        (colour.r * colour.r + colour.g * colour.g + colour.b * colour.b)));
            // Tested first, because a very dark pixel can have a matching hue and would otherwise
            // count as near.
            if (c.r < 0.15f && c.g < 0.15f && c.b < 0.15f) ++census.dark;
            else if (hue > 0.97f) ++census.near;
        }
    return census;
}

class ArtPictures : public GlFixture {
protected:
    // The looks are set through free functions, not through the world, so without this reset the
    // next test would start with the bought ones.
    void TearDown() override {
        ShowBallLook({});
        ShowRunnerLook({});
        GlFixture::TearDown();
    }
};

// Draws the same three balls under three looks. Loose and Held use different shapes but must both
// follow the shown look, while Tinted's own material colour must survive each change checked.
TEST_F(ArtPictures, EveryUntintedBallWearsTheShownLookAndATintedOneKeepsItsTint) {
    ASSERT_TRUE(kModelsRegistered);
    Load(Scene(R"(
        {"name": "Loose", "transform": {"position": [-0.9, 0.8, 5], "rotation": [20, 30, 0]},
         "components": [{"type": "MeshRenderer", "_shape": "Basketball"}]},
        {"name": "Held", "transform": {"position": [0.9, 0.8, 5], "rotation": [20, 30, 0]},
         "components": [{"type": "MeshRenderer", "_shape": "HeldBall"}]},
        {"name": "Tinted", "transform": {"position": [0, -1, 5], "rotation": [20, 30, 0]},
         "components": [{"type": "MeshRenderer", "_shape": "Basketball", "_material": {"color": [0.2, 0.9, 0.2]}}]})"));
    const BallLook seams;
    const Picture shipped = Frames();
    for (const engine::Vector3 at : {engine::Vector3{-0.9f, 0.8f, 5}, engine::Vector3{0.9f, 0.8f, 5}}) {
        const Census c = Around(shipped, at, seams.base);
        EXPECT_GT(c.near, 250) << "the look's orange";
        EXPECT_GT(c.dark, 8) << "with its dark seams";
    }
    EXPECT_GT(Around(shipped, {0, -1, 5}, {0.2f, 0.9f, 0.2f, 1}).near, 250) << "a tint replaces the look's colour";

    BallLook bought;
    bought.pattern = BallPattern::Plain;
    bought.base = {0.2f, 0.3f, 0.95f, 1};
    ShowBallLook(bought);
    const Picture blue = Frames();
    for (const engine::Vector3 at : {engine::Vector3{-0.9f, 0.8f, 5}, engine::Vector3{0.9f, 0.8f, 5}}) {
        const Census c = Around(blue, at, bought.base);
        EXPECT_GT(c.near, 250) << "the bought look's blue";
        // The black background would count as dark too, so zero also shows that the whole window
        // lies on the ball.
        EXPECT_EQ(c.dark, 0) << "a plain ball has no lines";
    }
    EXPECT_GT(Around(blue, {0, -1, 5}, {0.2f, 0.9f, 0.2f, 1}).near, 250);

    bought.pattern = BallPattern::Halves;
    bought.accent = {0.95f, 0.95f, 0.2f, 1};
    ShowBallLook(bought);
    const Picture halves = Frames();
    // Turned a little away, the ball shows more of its accent half, with its base half at the left edge.
    EXPECT_GT(Around(halves, {-0.9f, 0.8f, 5}, bought.accent).near, 250) << "the accent's half";
    // 0.4 left of the ball's centre the window reaches past its outline, hence the lower count.
    // The blue base and yellow accent have a cosine of about 0.48, so neither is taken for the
    // other.
    EXPECT_GT(Around(halves, {-1.3f, 0.8f, 5}, bought.base).near, 40) << "the base's half";
}

// Compares poses by what covers a line above the head, and shirts by the colour at the chest. The
// runner is turned by 180 degrees to face the camera.
TEST_F(ArtPictures, TheRunnerTakesItsAnimatorsPoseAndItsLooksShirt) {
    ASSERT_TRUE(kModelsRegistered);
    Load(Scene(R"(
        {"name": "Player", "transform": {"position": [0, -1.2, 4], "rotation": [0, 180, 0]},
         "components": [{"type": "MeshRenderer", "_shape": "Character"},
                        {"type": "Animator", "_controller": "player.json"}]})"));
    auto* animator = world->Find("Player")->GetComponent<engine::Animator>();
    animator->Play("Run", 0, 0);
    const Picture running = Frames();
    // Arms swing at the sides while running; a shot raises them above the head.
    EXPECT_TRUE(render_test::Near(Under(running, {0.3f, 0.75f, 4}), kBlack));
    EXPECT_GT(Around(running, {0, 0.05f, 4}, RunnerLook{}.shirt).near, 40) << "the shown look's shirt";
    animator->Play("Shoot", 0, 0.44f);
    const Picture shooting = Frames();
    int raised = 0;
    // Scans across the height of 0.75 in steps of 0.05, since only one covered point is needed and
    // it does not matter which arm reaches there.
    for (float x = -0.4f; x <= 0.4f; x += 0.05f)
        if (!render_test::Near(Under(shooting, {x, 0.75f, 4}), kBlack)) ++raised;
    EXPECT_GT(raised, 0) << "an arm reaches above the head";

    RunnerLook red;
    red.shirt = {0.9f, 0.1f, 0.1f, 1};
    ShowRunnerLook(red);
    // Back to the start of Run, so that the chest is seen in the same pose as in the first picture
    // and only the shirt differs.
    animator->Play("Run", 0, 0);
    const Picture dressed = Frames();
    EXPECT_GT(Around(dressed, {0, 0.05f, 4}, red.shirt).near, 40) << "the bought shirt";
    EXPECT_EQ(Around(dressed, {0, 0.05f, 4}, RunnerLook{}.shirt).near, 0);
}

// The page compiles the same surface kinds as GLSL ES 3.00.
TEST_F(ArtPictures, TheGamesSurfaceKindsAlsoBuildAsGlslEs300) {
    ASSERT_TRUE(kModelsRegistered);
    bool es3 = false;
    GLint extensions = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
    // Extensions are asked for one by one, as a core profile has no single string listing them
    // all. Without this one a desktop GL need not accept ES 3.00 source, so the test is skipped
    // and not failed.
    for (GLint i = 0; i < extensions; ++i)
        es3 = es3 || std::string(reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)))) ==
                         "GL_ARB_ES3_compatibility";
    if (!es3) GTEST_SKIP() << "this GL cannot compile GLSL ES 3.00";
    int games = 0;
    // Starts behind the built-in kinds, so games counts just the ones registered on top of them.
    // That count must match the patterns, so a pattern added without its kind fails below even if
    // every program builds.
    for (int kind = engine::render::kBuiltInSurfaceCount; kind < engine::render::SurfaceCount(); ++kind, ++games) {
        std::string error;
        const GLuint program = engine::render::BuildProgram(engine::render::MeshShaders(kind), engine::render::GlslDialect::Es300, error);
        EXPECT_NE(program, 0u) << error;
        // BuildProgram returns 0 on failure with the reason in error; a program that was built is
        // the caller's to delete.
        if (program) glDeleteProgram(program);
    }
    EXPECT_EQ(games, kBallPatternCount - 1) << "a kind per ball pattern but the plain one";
}

}  // namespace
