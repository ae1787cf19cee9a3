// How particles are drawn: their looks, light-adding blending, the layer over the HUD, and the view's
// shake, which moves the picture and nothing else.
#include <string>

#include "engine/fx/fx.h"
#include "engine/render/gl.h"
#include "tests/engine/render/gl_fixture.h"

namespace render_test::particle_pass {
namespace {

using engine::Color;
using engine::Vector3;

// What the HUD bands show when nothing is painted over them.
constexpr Color kBlack{0, 0, 0, 1};

// Splices text into a scene whose background is half blue, the colour the tests take as "nothing
// drawn here". `cameraExtra` joins the camera's component list and must bring its own leading
// comma, or be empty. `objects` gets its comma here, so it needs at least one object and no comma
// in front.
std::string SceneWith(const std::string& cameraExtra, const std::string& objects) {
    return R"({"objects": [{"name": "Camera", "tag": "MainCamera", "transform": {"position": [0, 0, 0]},
               "components": [{"type": "Camera", "_backgroundColor": [0, 0, 0.5]})" +
           cameraExtra + "]}," + objects + "]}";
}

// One still particle of the given look, fired at `at` on the first frame.
std::string Still(const char* name, Vector3 at, const std::string& fields) {
    // A zero rate and one burst of one give exactly one particle, and its lifetime of 100 s
    // outlasts the tests. The constant white over its lifetime leaves the start colour unfaded.
    // `fields` follows a comma, so it can't be empty.
    return R"({"name": ")" + std::string(name) + R"(", "transform": {"position": [)" + std::to_string(at.x) + "," +
           std::to_string(at.y) + "," + std::to_string(at.z) + R"(]},
              "components": [{"type": "ParticleSystem", "_startSpeed": 0, "_rateOverTime": 0, "_startLifetime": 100,
                              "_bursts": [{"time": 0, "count": 1}], "_colorOverLifetime": [[1, 1, 1, 1]], )" +
           fields + "}]}";
}

using ParticlePassTest = GlFixture;

TEST_F(ParticlePassTest, RingsAreHollowConfettiIsSolidAndStreaksLieAlongTheFlight) {
    Load(SceneWith("", Still("Ring", {-1.2f, 1.5f, 6}, R"("_look": "Ring", "_startSize": 1.6, "_startColor": [1, 1, 0])") + "," +
                           Still("Paper", {1.2f, 1.5f, 6}, R"("_look": "Confetti", "_startSize": 1.2, "_startColor": [0, 1, 0])") +
                           "," +
                           Still("Streak", {0, -1.5f, 6},
                                 R"("_look": "Streak", "_startSize": 0.2, "_startSpeed": 1, "_spread": 0,
                                    "_direction": [20, 0, 0], "_streakSeconds": 0.1, "_startColor": [1, 0, 0])")));
    const Picture p = Frames(2);
    EXPECT_TRUE(Near(Under(p, {-1.2f, 1.5f, 6}), {0, 0, 0.5f, 1})) << "the ring's middle shows what is behind";
    // The ring is 1.6 across, so its radius is 0.8; 82 percent of that puts the probe 0.656 right
    // of the centre, at x = -0.544, inside the painted band.
    EXPECT_TRUE(Near(Under(p, {-1.2f + 0.8f * 0.82f, 1.5f, 6}), {1, 1, 0, 1}, 0.2f)) << "its band is painted";
    const Color paper = Under(p, {1.2f, 1.5f, 6});
    // Bounds instead of an exact colour leave room for shading on the paper, while the low blue
    // limit still proves that the background doesn't show through.
    EXPECT_GT(paper.g, 0.55f);
    EXPECT_LT(paper.r, 0.1f);
    EXPECT_LT(paper.b, 0.1f) << "paper covers what is behind it";
    // The streak flies along +X at 20 units a second: drawn 0.1 s of it, a line 2 long and 0.2 thick
    // whose head is the particle.
    const Vector3 head = world->Find("Streak")->GetComponent<engine::ParticleSystem>()->Particles()[0].position;
    // The probes are placed from the particle's current position, since it has left its starting
    // point by now. One unit back is the middle of the 2 unit tail.
    EXPECT_TRUE(Near(Under(p, head - Vector3{1.0f, 0, 0}), {1, 0, 0, 1}, 0.35f)) << "the tail trails behind the head";
    EXPECT_TRUE(Near(Under(p, head + Vector3{0.4f, 0, 0}), {0, 0, 0.5f, 1})) << "nothing ahead of the head";
    // The streak reaches 0.1 to either side of its line, so 0.4 below it has to be plain
    // background.
    EXPECT_TRUE(Near(Under(p, head - Vector3{1.0f, 0.4f, 0}), {0, 0, 0.5f, 1})) << "thin across the flight";
}

TEST_F(ParticlePassTest, LightAddingParticlesAddAndOverHudParticlesCoverTheHud) {
    Load(SceneWith("", Still("Glow", {-1, 0, 6}, R"("_additive": true, "_startSize": 1.5, "_startColor": [0.6, 0, 0])") +
                           "," + Still("Paint", {1, 0, 6}, R"("_startSize": 1.5, "_startColor": [0.6, 0, 0])") + "," +
                           Still("Over", {0, 2, 6}, R"("_overUi": true, "_look": "Confetti", "_startSize": 1.2,
                                                        "_startColor": [1, 1, 0])") +
                           "," + Still("Under", {0, -2, 6}, R"("_look": "Confetti", "_startSize": 1.2, "_startColor": [1, 1, 0])") +
                           R"(, {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                 {"name": "TopBand", "transform": {"position": [0, 500, 0]},
                  "components": [{"type": "UIElement", "_size": [1080, 500]}, {"type": "Image", "_color": [0, 0, 0]}]},
                 {"name": "BottomBand", "transform": {"position": [0, -500, 0]},
                  "components": [{"type": "UIElement", "_size": [1080, 500]}, {"type": "Image", "_color": [0, 0, 0]}]}]})"));
    const Picture p = Frames(2);
    // Adding keeps both colours: red 0.6 from the particle and blue 0.5 from the background. The
    // Paint particle has the same colour and size without the additive flag, so there the blue
    // must vanish.
    EXPECT_TRUE(Near(Under(p, {-1, 0, 6}), {0.6f, 0, 0.5f, 1})) << "light adds to the blue behind it";
    EXPECT_TRUE(Near(Under(p, {1, 0, 6}), {0.6f, 0, 0, 1})) << "an ordinary dot paints over it";
    const Color over = Under(p, {0, 2, 6});
    EXPECT_GT(over.r, 0.55f) << "over the HUD's black band";
    EXPECT_GT(over.g, 0.55f);
    // This particle matches the one above in look, size and colour and sits at the mirrored
    // height. The flag `_overUi` is what separates them, so black here and yellow there show the
    // two layers.
    EXPECT_TRUE(Near(Under(p, {0, -2, 6}), kBlack)) << "an ordinary particle stays under the HUD";
    // The count takes in both layers, including the particle hidden behind the lower band.
    EXPECT_EQ(renderer->LastStats().particles, 4);
}

TEST_F(ParticlePassTest, TheShakeMovesThePictureWhileTheCameraAndItsRaysStayPut) {
    Load(SceneWith(R"(, {"type": "CameraShake"})", R"(
        {"name": "Post", "transform": {"position": [0, 0, 6], "scale": [0.3, 3, 0.3]},
         "components": [{"type": "MeshRenderer", "_shape": "Box", "_material": {"color": [1, 0, 0]}}]})"));
    // The reference picture is drawn before the shake begins; the frames during and after it are
    // compared with this one.
    const Picture still = Frames();
    engine::Camera* camera = engine::Camera::Main();
    // Recorded before the shake so that the loop can check the camera on each shaken frame, when a
    // displacement leaking into it would show.
    const Vector3 screenPoint = camera->WorldToScreenPoint({0, 0, 6});
    const Vector3 position = camera->GetTransform().Position();
    auto* shake = camera->GetGameObject().GetComponent<engine::CameraShake>();
    ASSERT_NE(shake, nullptr);
    shake->Shake(0.5f, 0.5f);
    int moved = 0;
    // Twenty frames last a third of a second, which keeps the loop within the half second shake.
    for (int frame = 0; frame < 20; ++frame) {
        const Picture shaken = Frames();
        if (shaken.rgba != still.rgba) ++moved;
        EXPECT_EQ(camera->GetTransform().Position(), position);
        EXPECT_EQ(camera->WorldToScreenPoint({0, 0, 6}), screenPoint) << "screen rays are the unshaken camera's";
    }
    // At least 16 of the 20 pictures must differ. The slack allows for frames in which the
    // displacement is too small to change a pixel.
    EXPECT_GT(moved, 15);
    Frames(20);  // past its end
    EXPECT_FALSE(shake->IsShaking());
    // Byte equality shows that the shake leaves no drift behind once it has ended.
    EXPECT_EQ(Frames().rgba, still.rgba) << "back exactly where it was";
}

}  // namespace
}  // namespace render_test::particle_pass
