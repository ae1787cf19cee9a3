/*
 * Draws small JSON scenes with a real renderer and judges the result by sampled pixels and by the
 * renderer's own counts. A test loads a scene into the fixture's world, asks for frames, and reads
 * the returned picture at world or canvas points; LastStats then describes the latest draw. World,
 * renderer and target are shared through the fixture, so a change made to a component or to the
 * renderer shows in the next frames. The later tests take the renderer through context loss,
 * creation in two steps, shader dialects and the overlay message.
 */
#include <cstring>
#include <vector>

#include "engine/anim/anim.h"
#include "engine/fx/fx.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/model_registry.h"
#include "engine/render/gl.h"
#include "engine/render/shaders.h"
#include "tests/engine/render/gl_fixture.h"

namespace render_test {
namespace {

using engine::Color;
using engine::Vector3;

// The same colour as the background of kCamera, so a pixel near it is one where no object was
// drawn.
constexpr Color kBlack{0, 0, 0, 1};

// A model and a surface kind of the tests' own, registered before any renderer is made: a sphere in
// its material's colour with dark lines round it where its own X and Y are zero.
void BuildMarble(const engine::render::ModelInput& input, engine::render::PartSink& sink) {
    // The surface is looked up by name when the model is built, so this string must match the one
    // registered below. The near-black last colour is what the surface code reads as uAccent.
    sink.Add({{}, engine::render::UnitShape::Sphere, input.Renderer().GetMaterial().color,
              engine::render::FindSurface("marble lines"), {0.02f, 0.02f, 0.02f, 1}});
}

// Initialising this constant runs the registration before the tests start. The marble test asserts
// the constant, which ties it to this step.
const bool kMarbleRegistered = [] {
    // The normal is normalised again because interpolation across a triangle shortens it. Taking
    // the max of the two seams keeps their crossing no darker than a single line.
    engine::render::RegisterSurface({"marble lines", R"(
    vec3 n = normalize(vLocalNormal);
    color.rgb = mix(color.rgb, uAccent.rgb, max(seam(n.x, 0.06), seam(n.y, 0.06)));
)", 0});
    engine::RegisterModel({"Marble", &BuildMarble, engine::render::ModelPlacement::Shown, {}, 0.51f, false});
    return true;
}();

// Sits at the origin and sees objects at positive Z, so a positive X or Y in the scenes below lies
// right of or above the middle of the picture.
constexpr const char* kCamera = R"(
    {"name": "Camera", "tag": "MainCamera", "transform": {"position": [0, 0, 0]},
     "components": [{"type": "Camera", "_backgroundColor": [0, 0, 0]}]})";

// The camera comes first and a comma always follows it, so the argument must hold at least one
// object, with commas between objects and none at the end, or the text is not valid JSON.
std::string Scene(const std::string& objects) {
    std::string text = R"({"objects": [)";
    text.append(kCamera).append(",").append(objects).append("]}");
    return text;
}

// Compares channels by ratio, since lighting changes the brightness of a material's colour. For
// example (0.5, 0.1, 0.1) passes, while (0.5, 0.3, 0.1) fails because 0.5 is not above twice 0.3.
bool Reddish(Color c) { return c.r > 0.3f && c.r > 2 * c.g && c.r > 2 * c.b; }
bool Greenish(Color c) { return c.g > 0.3f && c.g > 2 * c.r && c.g > 2 * c.b; }

using RendererTest = GlFixture;

TEST_F(RendererTest, ShapesAppearWhereTheCameraSeesThemAndOnlyWhileEnabled) {
    Load(Scene(R"(
        {"name": "Red", "transform": {"position": [-1.5, 0, 6]},
         "components": [{"type": "MeshRenderer", "_shape": "Box", "_material": {"color": [1, 0, 0]}}]},
        {"name": "Green", "transform": {"position": [1.5, 0, 6]},
         "components": [{"type": "MeshRenderer", "_shape": "Sphere", "_material": {"color": [0, 1, 0]}}]},
        {"name": "Hidden", "transform": {"position": [0, 1.5, 6]},
         "components": [{"type": "MeshRenderer", "enabled": false, "_shape": "Box", "_material": {"color": [1, 0, 0]}}]},
        {"name": "Off", "active": false, "transform": {"position": [0, -1.5, 6]},
         "components": [{"type": "MeshRenderer", "_shape": "Box", "_material": {"color": [1, 0, 0]}}]})"));
    Picture picture = Frames();
    EXPECT_TRUE(Reddish(Under(picture, {-1.5f, 0, 6})));
    EXPECT_TRUE(Greenish(Under(picture, {1.5f, 0, 6})));
    EXPECT_TRUE(Near(Under(picture, {0, 1.5f, 6}), kBlack)) << "a disabled renderer draws nothing";
    EXPECT_TRUE(Near(Under(picture, {0, -1.5f, 6}), kBlack)) << "an inactive object draws nothing";
    EXPECT_TRUE(Near(Under(picture, {0, 0, 6}), kBlack));
    // Four mesh renderers are in the scene; the disabled one and the one on an inactive object
    // must be left out of the count, not merely be invisible.
    EXPECT_EQ(renderer->LastStats().meshes, 2);

    // Both changes are made on live components without loading the scene again, so a renderer that
    // kept old visibility or material values would fail here.
    world->Find("Hidden")->GetComponent<engine::MeshRenderer>()->Enabled(true);
    world->Find("Red")->GetComponent<engine::MeshRenderer>()->GetMaterial().color = {0, 1, 0, 1};
    picture = Frames();
    EXPECT_TRUE(Reddish(Under(picture, {0, 1.5f, 6})));
    EXPECT_TRUE(Greenish(Under(picture, {-1.5f, 0, 6}))) << "a tint shows in the next frame";
}

// Far sides of solid shapes are culled: a shape drawn through a mirroring scale must keep its near side.
TEST_F(RendererTest, FloorsAndMirroredShapesShowTheSideFacingTheCamera) {
    // A negative X scale reverses the winding of the triangles on screen, so with unchanged
    // culling the near side would be dropped. Both floors lie below the camera, which therefore
    // looks at their upper sides.
    Load(Scene(R"(
        {"name": "Floor", "transform": {"position": [-1.5, -1.5, 6], "scale": [2, 1, 2]},
         "components": [{"type": "MeshRenderer", "_shape": "Plane", "_material": {"color": [1, 0, 0]}}]},
        {"name": "MirroredFloor", "transform": {"position": [1.5, -1.5, 6], "scale": [-2, 1, 2]},
         "components": [{"type": "MeshRenderer", "_shape": "Plane", "_material": {"color": [0, 1, 0]}}]},
        {"name": "MirroredBall", "transform": {"position": [0, 1.2, 6], "scale": [-1, 1, 1]},
         "components": [{"type": "MeshRenderer", "_shape": "Sphere", "_material": {"color": [0, 1, 0]}}]})"));
    const Picture picture = Frames();
    EXPECT_TRUE(Reddish(Under(picture, {-1.5f, -1.5f, 6})));
    EXPECT_TRUE(Greenish(Under(picture, {1.5f, -1.5f, 6}))) << "a mirrored floor still faces up";
    EXPECT_TRUE(Greenish(Under(picture, {0, 1.2f, 6}))) << "a mirrored ball is drawn";
}

TEST_F(RendererTest, ARegisteredModelShowsItsSurfaceKindAndTheRoadScrollsWithItsOffset) {
    ASSERT_TRUE(kMarbleRegistered);
    Load(Scene(R"(
        {"name": "Ball", "transform": {"position": [0, 1.2, 5], "rotation": [0, 10, 0], "scale": [1.5, 1.5, 1.5]},
         "components": [{"type": "MeshRenderer", "_shape": "Marble", "_material": {"color": [0.93, 0.42, 0.12]}}]},
        {"name": "Road", "transform": {"position": [0, -1.5, 8], "scale": [6, 1, 12]},
         "components": [{"type": "MeshRenderer", "_shape": "Plane",
                         "_material": {"color": [0.5, 0.5, 0.5], "striped": true, "textureScale": [1, 3]}}]})"));
    Picture picture = Frames();
    int orange = 0, dark = 0;
    // The projected centre anchors a window of 51 by 51 pixels, 2601 samples, so the counts below
    // don't depend on where the camera's projection puts the ball.
    const engine::Vector3 centre = engine::Camera::Main()->WorldToScreenPoint({0, 1.2f, 5});
    for (int dy = -25; dy <= 25; ++dy)
        for (int dx = -25; dx <= 25; ++dx) {
            // Screen points count Y from the bottom and picture rows count from the top, hence the
            // flip: screen Y 0 is row kHeight - 1.
            Color c = picture.At(static_cast<int>(centre.x) + dx, kHeight - 1 - static_cast<int>(centre.y) + dy);
            // The limits follow the ratios of the material's (0.93, 0.42, 0.12), so shaded parts
            // of the ball still count: 0.42 is below 0.75 * 0.93, and 0.12 is below 0.4 * 0.93.
            if (c.r > 0.35f && c.g > 0.1f && c.g < 0.75f * c.r && c.b < 0.4f * c.r) ++orange;
            else if (c.r < 0.15f && c.g < 0.15f && c.b < 0.15f) ++dark;
        }
    EXPECT_GT(orange, 800) << "mostly orange";
    EXPECT_GT(dark, 20) << "with the kind's lines in the part's second colour";
    EXPECT_EQ(renderer->LastStats().meshes, 2);

    // Scrolling the texture changes the road's picture, and a whole period brings it back.
    const Picture before = Frames();
    auto* road = world->Find("Road")->GetComponent<engine::MeshRenderer>();
    // An eighth of a period is enough to shift the stripes visibly without landing on a repeat of
    // the pattern.
    road->GetMaterial().textureOffset = {0, 0.125f};
    const Picture moved = Frames();
    road->GetMaterial().textureOffset = {0, 1.0f};
    const Picture wrapped = Frames();
    EXPECT_NE(before.rgba, moved.rgba);
    // The wrapped picture is compared loosely, because adding 1 to the texture coordinate can
    // round differently at stripe edges. Fewer than 200 of the 270 * 480 * 4 = 518400 bytes may be
    // off by more than 3.
    int differing = 0;
    for (std::size_t i = 0; i < before.rgba.size(); ++i)
        if (std::abs(before.rgba[i] - wrapped.rgba[i]) > 3) ++differing;
    EXPECT_LT(differing, 200) << "one whole period of offset looks the same";
}

TEST_F(RendererTest, CastersGetAShadowOnTheGroundAndParticlesAndTextAreDrawn) {
    // The ground's collider is centred at -2.5 and one unit high, so its top is at -2, where the
    // child plane lies. The trigger spans -1.7 to -1.5, between the ball and the ground: a search
    // for the ground that stopped at triggers would put the shadow there instead.
    Load(Scene(R"(
        {"name": "Ground", "transform": {"position": [0, -2.5, 8]},
         "components": [{"type": "BoxCollider", "_size": [20, 1, 20]}],
         "children": [{"name": "Look", "transform": {"position": [0, 0.5, 0], "scale": [20, 1, 20]},
                       "components": [{"type": "MeshRenderer", "_shape": "Plane", "_material": {"color": [0.8, 0.8, 0.8]}}]}]},
        {"name": "Ball", "transform": {"position": [0, -1, 6], "scale": [0.5, 0.5, 0.5]},
         "components": [{"type": "MeshRenderer", "_shape": "Sphere", "_castShadow": true}]},
        {"name": "Trigger", "transform": {"position": [0, -1.6, 6]},
         "components": [{"type": "BoxCollider", "_isTrigger": true, "_size": [1, 0.2, 1]}]},
        {"name": "Sparks", "transform": {"position": [0, 1.5, 8]},
         "components": [{"type": "ParticleSystem", "_startSpeed": 0.5, "_rateOverTime": 0, "_maxParticles": 32,
                         "_bursts": [{"time": 0, "count": 20}], "_startColor": [1, 1, 0]}]},
        {"name": "Label", "transform": {"position": [0, 0.6, 8]},
         "components": [{"type": "Text3D", "_text": "2X", "_size": 0.8, "_color": [1, 0, 0]}]})"));
    Picture picture = Frames(3);
    const engine::RenderStats& stats = renderer->LastStats();
    EXPECT_EQ(stats.shadows, 1) << "found through the trigger above the ground";
    // Both points lie just above the ground at the same depth. The first is straight under the
    // ball, the second 1.2 to the side, well past the ball's radius of 0.25.
    const Color shadow = Under(picture, {0, -1.99f, 6});
    const Color lit = Under(picture, {1.2f, -1.99f, 6});
    EXPECT_LT(shadow.r, lit.r - 0.1f) << "the ground is darker under the ball";

    const auto* sparks = world->Find("Sparks")->GetComponent<engine::ParticleSystem>();
    // Without this the comparison below could pass with zero on both sides. The rate over time is
    // 0, so the particles come from the burst alone.
    ASSERT_GT(sparks->ParticleCount(), 0);
    EXPECT_EQ(stats.particles, sparks->ParticleCount());
    EXPECT_TRUE(Near(Under(picture, {0, 1.5f, 8}), {1, 1, 0, 1}, 0.3f)) << "particles are yellow dots";
    // A font may be missing on the machine, and then the glyph count says nothing about the text.
    if (renderer->HasFont()) {
        EXPECT_EQ(stats.glyphs, 2);
    }
}

TEST_F(RendererTest, HudImagesFillFromTheirStartEdgeAndTextIsDrawn) {
    // A 270x480 screen shows the 1080x1920 canvas at a quarter: canvas (x, y) is pixel 135 + x/4, 240 + y/4.
    Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Across", "transform": {"position": [0, 400, 0]},
         "components": [{"type": "UIElement", "_size": [800, 80]},
                        {"type": "Image", "_color": [1, 0, 0], "_fillAmount": 0.25}]},
        {"name": "Up", "transform": {"position": [0, -400, 0]},
         "components": [{"type": "UIElement", "_size": [80, 800]},
                        {"type": "Image", "_color": [0, 1, 0], "_fillAmount": 0.5, "_fillMethod": "Vertical"}]},
        {"name": "Start", "transform": {"position": [300, 0, 0]},
         "components": [{"type": "UIElement", "_size": [200, 100]}, {"type": "Button"}]},
        {"name": "Gone", "active": false, "transform": {"position": [-300, 0, 0]},
         "components": [{"type": "UIElement", "_size": [200, 100]}, {"type": "Image", "_color": [0, 0, 1]}]},
        {"name": "Label", "transform": {"position": [0, 0, 0]},
         "components": [{"type": "UIElement", "_size": [400, 100]},
                        {"type": "Text", "_text": "Go Go", "_fontSize": 80, "_color": [1, 1, 1]}]}]}]})");
    const Picture p = Frames();
    // Turns a canvas point, measured from the centre with Y up, into a picture pixel. For example
    // (-350, 400) gives x = 135 - 87.5, cut to 47, and y = 340 from the bottom, which is row 480 -
    // 1 - 340 = 139.
    auto pixel = [&](float canvasX, float canvasY) {
        return p.At(static_cast<int>(135 + canvasX / 4), kHeight - 1 - static_cast<int>(240 + canvasY / 4));
    };
    // The bar runs from -400 to 400, so a quarter fill ends at -200: -350 is inside it and -100 is
    // past it.
    EXPECT_TRUE(Near(pixel(-350, 400), {1, 0, 0, 1})) << "inside the first quarter";
    EXPECT_FALSE(Near(pixel(-100, 400), {1, 0, 0, 1})) << "past the fill";
    // The upright bar runs from -800 to 0 and fills from the bottom, so half of it ends at -400:
    // -700 is filled and -300 is not.
    EXPECT_TRUE(Near(pixel(0, -700), {0, 1, 0, 1})) << "the lower half of a vertical fill";
    EXPECT_FALSE(Near(pixel(0, -300), {0, 1, 0, 1}));
    EXPECT_TRUE(Near(pixel(300, 0), {0.95f, 0.95f, 0.95f, 1})) << "a button without an image shows as a plain key";
    EXPECT_FALSE(Near(pixel(-300, 0), {0, 0, 1, 1})) << "an inactive panel is not drawn";
    // The two bars and the button make three. The inactive panel is left out, and the label counts
    // as glyphs instead.
    EXPECT_EQ(renderer->LastStats().hudQuads, 3);
    // Placed after the pixel checks so that these still run where no font is installed.
    if (!renderer->HasFont()) GTEST_SKIP() << "no font installed";
    // "Go Go" has five characters, but the space yields no glyph.
    EXPECT_EQ(renderer->LastStats().glyphs, 4);
}

TEST_F(RendererTest, ADiscImageIsTheRoundInsideItsBox) {
    // As above: canvas (x, y) is pixel 135 + x/4, 240 + y/4.
    Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Ball", "components": [{"type": "UIElement", "_size": [400, 400]},
                                        {"type": "Image", "_color": [1, 0, 0], "_shape": "Disc"}]}]}]})");
    const Picture p = Frames();
    auto pixel = [&](float canvasX, float canvasY) {
        return p.At(static_cast<int>(135 + canvasX / 4), kHeight - 1 - static_cast<int>(240 + canvasY / 4));
    };
    // The box is 400 wide, so the disc's radius is 200. The diagonal point (120, 120) is about 170
    // from the centre and inside; (190, 190) below is about 269 away, outside the disc yet still
    // within the box.
    for (const engine::Vector2 inside : {engine::Vector2{0, 0}, {180, 0}, {0, -180}, {120, 120}})
        EXPECT_TRUE(Near(pixel(inside.x, inside.y), {1, 0, 0, 1})) << inside.x << " " << inside.y;
    // Sampled outside the box, and checked not to be red first; otherwise corners that match it
    // would prove nothing.
    const Color background = pixel(450, 450);
    EXPECT_FALSE(Near(background, {1, 0, 0, 1}));
    for (const engine::Vector2 corner : {engine::Vector2{190, 190}, {-190, 190}, {-190, -190}, {190, -190}})
        EXPECT_TRUE(Near(pixel(corner.x, corner.y), background)) << "the box's corner " << corner.x << " " << corner.y;
    EXPECT_EQ(renderer->LastStats().hudQuads, 1);
}

// What a browser's context loss leaves: every object of the context gone. The names are freed, so the
// context hands the same numbers out again (as a fresh one would); framebuffers (the test's target) stay.
void DeleteEveryObject() {
    // Name 0 is never an object in GL, so the walk starts at 1. Each kind has its own test because
    // buffers, vertex arrays and textures number their objects separately, and one number may
    // stand for several of them.
    for (GLuint name = 1; name < 4096; ++name) {
        if (glIsBuffer(name)) glDeleteBuffers(1, &name);
        if (glIsVertexArray(name)) glDeleteVertexArrays(1, &name);
        if (glIsTexture(name)) glDeleteTextures(1, &name);
        if (glIsProgram(name)) glDeleteProgram(name);
        if (glIsShader(name)) glDeleteShader(name);
    }
}

TEST_F(RendererTest, AfterALostContextEveryResourceIsMadeAgainAndTheSamePictureIsDrawn) {
    // Meshes, the HUD's quads and text: each pass and each kind of GPU resource.
    Load(Scene(R"(
        {"name": "Ball", "transform": {"position": [-1, 0, 6]},
         "components": [{"type": "MeshRenderer", "_shape": "Marble"}]},
        {"name": "Box", "transform": {"position": [1.5, 0, 6]},
         "components": [{"type": "MeshRenderer", "_shape": "Box", "_material": {"color": [0, 1, 0]}}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Bar", "transform": {"position": [0, 600, 0]},
             "components": [{"type": "UIElement", "_size": [800, 80]},
                            {"type": "Image", "_color": [1, 0, 0], "_fillAmount": 0.5}]},
            {"name": "Label", "transform": {"position": [0, -600, 0]},
             "components": [{"type": "UIElement", "_size": [600, 150]},
                            {"type": "Text", "_text": "Level 12", "_fontSize": 120, "_color": [1, 1, 1]}]}]})"));
    const Picture before = Frames();
    // Kept as a copy, since later draws replace the renderer's counts and the restored picture is
    // compared with these.
    const engine::RenderStats drawn = renderer->LastStats();
    ASSERT_EQ(drawn.meshes, 2);
    ASSERT_EQ(drawn.hudQuads, 1);

    // The renderer hears of the loss before its objects vanish. From here until ContextRestored it
    // must leave GL alone, as its old names no longer stand for its own objects.
    renderer->ContextLost();
    DeleteEveryObject();
    EXPECT_FALSE(renderer->Drawing());
    // The test clears the target to blue itself. The scene's background is black, so even a bare
    // clear by the renderer would show in the check below.
    glBindFramebuffer(GL_FRAMEBUFFER, target->Framebuffer());
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const Picture lost = Frames(3);  // the game goes on; nothing is drawn
    // The counts must fall to zero as well, rather than keep those of the last frame that was
    // drawn.
    EXPECT_EQ(renderer->LastStats().meshes, 0);
    EXPECT_TRUE(Near(lost.At(kWidth / 2, kHeight / 2), {0, 0, 1, 1})) << "drew into a lost context";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "GL was used while the context was lost";

    std::string error;
    ASSERT_TRUE(renderer->ContextRestored(error)) << error;
    EXPECT_TRUE(renderer->Drawing());
    EXPECT_EQ(renderer->ContextRestores(), 1);
    const Picture after = Frames();
    // Equal counts show that meshes, HUD quads and glyphs all came back; a missing font gives the
    // same glyph count on both sides.
    EXPECT_EQ(renderer->LastStats().meshes, drawn.meshes);
    EXPECT_EQ(renderer->LastStats().hudQuads, drawn.hudQuads);
    EXPECT_EQ(renderer->LastStats().glyphs, drawn.glyphs);
    std::size_t differing = 0;
    // A byte may be off by up to 2 from rounding, but not one may differ by more.
    for (std::size_t i = 0; i < before.rgba.size(); ++i)
        if (std::abs(before.rgba[i] - after.rgba[i]) > 2) ++differing;
    EXPECT_EQ(differing, 0u) << "the picture after the restore differs from the one before";
}

TEST_F(RendererTest, ARendererBegunDrawsNothingUntilFinishedAndThenWhatOneMadeAtOnceDraws) {
    Load(Scene(R"(
        {"name": "Ball", "transform": {"position": [-1, 0, 6]},
         "components": [{"type": "MeshRenderer", "_shape": "Marble"}]},
        {"name": "Box", "transform": {"position": [1.5, 0, 6]},
         "components": [{"type": "MeshRenderer", "_shape": "Box", "_material": {"color": [0, 1, 0]}}]})"));
    const Picture made = Frames();
    ASSERT_EQ(renderer->LastStats().meshes, 2);

    // A second renderer living in the same context as the fixture's, whose picture of the same
    // world is the reference.
    std::unique_ptr<engine::Renderer> begun = engine::Renderer::Begin();
    EXPECT_FALSE(begun->Drawing());
    // Draws by hand with the second renderer into the fixture's target. Clearing to blue
    // beforehand tells an untouched target from a drawn one, whose middle shows the scene's black
    // background between ball and box.
    auto drawBegun = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, target->Framebuffer());
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        begun->Draw(*world, kWidth, kHeight);
        Picture picture;
        picture.width = kWidth;
        picture.height = kHeight;
        engine::ReadPixels(target->Framebuffer(), kWidth, kHeight, picture.rgba);
        return picture;
    };
    // Calling Draw before Finish is allowed: it must leave the target as it is and report no
    // meshes.
    const Picture early = drawBegun();
    EXPECT_EQ(begun->LastStats().meshes, 0);
    EXPECT_TRUE(Near(early.At(kWidth / 2, kHeight / 2), {0, 0, 1, 1})) << "drew with programs not yet linked";

    std::string error;
    ASSERT_TRUE(begun->Finish(error)) << error;
    // Finish can be called again after it has succeeded and reports success once more, so a caller
    // need not remember whether it already did.
    EXPECT_TRUE(begun->Finish(error)) << "a second Finish has nothing left to do";
    EXPECT_TRUE(begun->Drawing());
    const Picture finished = drawBegun();
    EXPECT_EQ(begun->LastStats().meshes, 2);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < made.rgba.size(); ++i)
        if (std::abs(made.rgba[i] - finished.rgba[i]) > 2) ++differing;
    EXPECT_EQ(differing, 0u) << "a renderer made in two steps draws another picture";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RendererTest, ShadersAlsoBuildAsGlslEs300) {
    // Desktop GL takes "#version 300 es" sources through this extension, so without it the test is
    // skipped rather than failed.
    bool es3 = false;
    GLint extensions = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
    // Extensions are read one by one by index, because a core profile no longer offers them as a
    // single string.
    for (GLint i = 0; i < extensions; ++i)
        if (std::strcmp(reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i))),
                        "GL_ARB_ES3_compatibility") == 0)
            es3 = true;
    if (!es3) GTEST_SKIP() << "this GL cannot compile GLSL ES 3.00";
    std::vector<const engine::render::ShaderPair*> pairs{&engine::render::SpriteShaders()};
    // Walks every registered surface kind, the marble registered above included, because each kind
    // has its own pair of mesh shaders.
    for (int kind = 0; kind < engine::render::SurfaceCount(); ++kind) pairs.push_back(&engine::render::MeshShaders(kind));
    for (const engine::render::ShaderPair* pair : pairs) {
        std::string error;
        // A result of 0 means that compiling or linking failed and the error text says why. The
        // check is not fatal, so one broken pair doesn't hide the others.
        GLuint program = engine::render::BuildProgram(*pair, engine::render::GlslDialect::Es300, error);
        EXPECT_NE(program, 0u) << error;
        if (program) glDeleteProgram(program);
    }
}

// Rows from the top whose left edge shows the overlay's dark red band.
int BandRows(const Picture& picture) {
    // Reads down column 1 and stops at the first row that is not dark red, so the result is 0
    // without a band and the full height if the band covers the picture. A black row ends the
    // count because its red is not above 0.2.
    int rows = 0;
    while (rows < picture.height) {
        const Color c = picture.At(1, rows);
        if (!(c.r > 0.2f && c.r > 3 * c.g && c.r > 3 * c.b)) break;
        ++rows;
    }
    return rows;
}

TEST_F(RendererTest, AnOverlayMessageIsDrawnOverThePictureWrappedToItsWidthUntilCleared) {
    // The overlay test needs glyphs throughout, so a missing font fails it here instead of
    // skipping it.
    ASSERT_TRUE(renderer->HasFont());
    // The scene has no text of its own, so the glyphs counted below all belong to the overlay.
    Load(Scene(R"({"name": "Empty"})"));
    const std::string shortMessage = "scenes.json: cannot be read";
    renderer->Overlay(shortMessage);
    Picture picture = Frames();
    const int shortBand = BandRows(picture);
    EXPECT_GT(shortBand, 10);
    EXPECT_TRUE(Near(picture.At(1, kHeight - 2), kBlack)) << "the band stays at the top";
    // Spaces yield no glyphs: the message has 27 characters with 3 spaces, so 24 are expected.
    EXPECT_EQ(renderer->LastStats().glyphs,
              static_cast<int>(shortMessage.size() - std::count(shortMessage.begin(), shortMessage.end(), ' ')));

    // Far wider than the picture: the band grows by the lines it wraps into, words and long paths alike.
    renderer->Overlay("content not reloaded:\n/a/long/folder/name/that/does/not/fit/on/one/line/scenes/game.json: "
                      "object \"Runner\", component \"ForwardsMovement\", field \"_sped\": unknown field");
    picture = Frames();
    // The path has no spaces, so it can't be wrapped between words and has to be broken inside to
    // fit. The message also carries a line break of its own.
    EXPECT_GT(BandRows(picture), 3 * shortBand);

    // An empty message takes the overlay away, band and letters both, from the next frame on.
    renderer->Overlay("");
    picture = Frames();
    EXPECT_EQ(BandRows(picture), 0);
    EXPECT_EQ(renderer->LastStats().glyphs, 0);
}

}  // namespace
}  // namespace render_test
