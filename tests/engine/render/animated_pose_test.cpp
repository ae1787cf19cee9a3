// Curve offsets as they are drawn: composed into the model matrices of an object and everything under
// it, a camera's field of view in the projection, the figure's joints from its clip; and the shipped
// camera and machine clips seen in pictures.
#include <cmath>

#include "engine/anim/anim.h"
#include "engine/graphics/graphics.h"
#include "engine/render/animated_pose.h"
#include "tests/engine/render/gl_fixture.h"

namespace render_test {
namespace {

using engine::Quaternion;
using engine::Vector3;
using engine::render::Mat4;

// The tolerance is absolute and applied to each of the sixteen entries, so rounding from a
// different order of multiplications passes. The index in a failure message is the position in
// Mat4's flat array.
void ExpectSameMatrix(const Mat4& a, const Mat4& b, const char* what) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[static_cast<std::size_t>(i)], b.m[static_cast<std::size_t>(i)], 1e-4f) << what << " [" << i << "]";
}

// The model matrix of a transform as the scene holds it, with no offset applied. A position, a
// rotation and a scale can't express shear, so this matches a composed matrix only while no turned
// child sits under an uneven scale. In the test below the lid has no rotation of its own, which
// keeps the comparison exact.
Mat4 Plain(const engine::Transform& t) { return Mat4::Pose(t.Position(), t.Rotation(), t.LossyScale()); }

TEST(ShownModel, AnOffsetIsDrawnAsIfTheLocalPoseHadItAndEverythingUnderItFollows) {
    engine::World world;
    auto& root = world.CreateGameObject("Root");
    auto& body = world.CreateGameObject("Body", &root.GetTransform());
    auto& lid = world.CreateGameObject("Lid", &body.GetTransform());
    root.GetTransform().LocalPosition({1, 2, 3});
    root.GetTransform().LocalRotation(Quaternion::Euler(0, 30, 0));
    body.GetTransform().LocalPosition({0, 4, 0});
    body.GetTransform().LocalRotation(Quaternion::Euler(10, 0, 0));
    body.GetTransform().LocalScale({2, 1, 2});
    lid.GetTransform().LocalPosition({0, 0.5f, 1});

    // Each part of the offset is something other than its neutral value, so leaving one out, or
    // combining it in the wrong order, changes the matrices compared below.
    engine::AnimatedOffset offset;
    offset.position = {0, -0.5f, 0};
    offset.rotation = Quaternion::Euler(0, 0, 20);
    offset.scale = {1, 0.5f, 1};
    engine::AnimatedOffsets offsets;
    std::vector<engine::AnimatedOffsetEntry> entries{{&body.GetTransform(), &body.GetTransform(), offset}};
    offsets.Rebuild(entries);

    // Both matrices have to be taken before the scene is edited below, because ShownModel reads
    // the live transforms and would otherwise apply the offset on top of the edited pose.
    const Mat4 shownBody = engine::render::ShownModel(&offsets, body.GetTransform());
    const Mat4 shownLid = engine::render::ShownModel(&offsets, lid.GetTransform());
    ExpectSameMatrix(engine::render::ShownModel(&offsets, root.GetTransform()), Plain(root.GetTransform()), "above the offset");
    EXPECT_EQ(body.GetTransform().LocalPosition(), (Vector3{0, 4, 0})) << "the scene keeps the game's pose";

    // The same offset written into the scene by hand gives the same pictures.
    engine::Transform& t = body.GetTransform();
    // Position adds, giving {0, 3.5, 0}. The rotation multiplies on the right, so the 20 degree
    // roll turns about the body's own tilted axes. Scale multiplies per axis: {2, 1, 2} by {1,
    // 0.5, 1} gives {2, 0.5, 2}.
    t.LocalPosition(t.LocalPosition() + offset.position);
    t.LocalRotation(t.LocalRotation() * offset.rotation);
    t.LocalScale(Vector3::Scale(t.LocalScale(), offset.scale));
    ExpectSameMatrix(shownBody, Plain(body.GetTransform()), "the animated object");
    ExpectSameMatrix(shownLid, Plain(lid.GetTransform()), "its child");
    // A null offsets pointer is a valid argument and means the pose in the scene, which by now
    // includes the edits made by hand.
    ExpectSameMatrix(engine::render::ShownModel(nullptr, lid.GetTransform()), Plain(lid.GetTransform()), "without offsets");
}

// ---------------------------------------------------------------- pictures

using AnimatedPictures = GlFixture;

// Half brightness in all three channels is enough, so a shaded face of the white box still counts
// while the black background does not.
bool White(engine::Color c) { return c.r > 0.5f && c.g > 0.5f && c.b > 0.5f; }

int WhitePixels(const Picture& p) {
    int n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) n += White(p.At(x, y));
    return n;
}

// Rows with some white in the picture's middle column.
int WhiteRows(const Picture& p) {
    // With the body centred on that column, the count measures its drawn height in pixels.
    int n = 0;
    for (int y = 0; y < p.height; ++y) n += White(p.At(p.width / 2, y));
    return n;
}

TEST_F(AnimatedPictures, ZoomInOutPunchesTheDrawnFieldOfViewAndGivesItBack) {
    Load(R"({"objects": [
        {"name": "Camera", "tag": "MainCamera", "components": [
          {"type": "Camera", "_fieldOfView": 60, "_backgroundColor": [0, 0, 0]},
          {"type": "Animator", "_controller": "camera.json"}]},
        {"name": "Box", "transform": {"position": [0, 0, 10], "scale": [2, 2, 2]},
         "components": [{"type": "MeshRenderer", "_shape": "Box", "_material": {"color": [1, 1, 1]}}]}]})");
    const Picture before = Frames(2);
    auto* camera = engine::Camera::Main();
    auto* animator = world->Find("Camera")->GetComponent<engine::Animator>();
    animator->SetTrigger("ZoomInOut");
    // Frames steps the world at 1/60 s and draws once at the end, so this picture is a fifteenth
    // of a second after the trigger, while the zoom state is still active.
    const Picture zoomed = Frames(4);
    ASSERT_TRUE(animator->IsInState("Zoom"));
    // Integer arithmetic: 1000 white pixels before would require more than 1250 now.
    EXPECT_GT(WhitePixels(zoomed), WhitePixels(before) * 5 / 4) << "zoomed in, the box fills more of the picture";
    EXPECT_EQ(camera->FieldOfView(), 60) << "the camera the game reads (its rays) is not changed";
    const Picture after = Frames(20);
    ASSERT_TRUE(animator->IsInState("Follow"));
    // The bytes are compared without tolerance, so even a small leftover offset that moved an edge
    // or a shade would fail here.
    EXPECT_EQ(after.rgba, before.rgba) << "back to the same picture";
}

TEST_F(AnimatedPictures, TheMachinesTakeSquashesItsBodyAndItsIdleHumsAroundTheGamesPose) {
    Load(R"({"objects": [
        {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera", "_backgroundColor": [0, 0, 0]}]},
        {"name": "Machine", "transform": {"position": [0, 0, 12]}, "components": [
          {"type": "Animator", "_controller": "machine.json"}], "children": [
          {"name": "Body", "transform": {"scale": [4, 3, 1]},
           "components": [{"type": "MeshRenderer", "_shape": "Box", "_material": {"color": [1, 1, 1]}}]}]}]})");
    const Picture idle = Frames(2);
    const int idleRows = WhiteRows(idle);
    // The later limits are fractions of this count in whole numbers, so it must be large enough
    // for them to mean something.
    ASSERT_GT(idleRows, 20);
    auto* animator = world->Find("Machine")->GetComponent<engine::Animator>();
    animator->SetTrigger("TakeBall");
    const Picture take = Frames(6);  // a tenth of a second: the deepest squash
    ASSERT_TRUE(animator->IsInState("Take"));
    // The limit is 85 percent: from 100 rows, fewer than 85 may remain.
    EXPECT_LT(WhiteRows(take), idleRows * 17 / 20) << "the body is drawn shorter";
    EXPECT_EQ(world->FindByPath("Machine/Body")->GetTransform().LocalScale(), (Vector3{4, 3, 1}));
    Frames(30);
    ASSERT_TRUE(animator->IsInState("Idle"));
    const int back = WhiteRows(Frames());
    // The idle clip keeps moving the body, so an exact match can't be expected. For 100 idle rows
    // the allowance is 100 / 20 + 1, or 6 rows either way.
    EXPECT_NEAR(back, idleRows, idleRows / 20 + 1) << "back to the hum, within its small swell";
}

TEST_F(AnimatedPictures, TheWinScreensButtonBeckonsWhileTheRectangleThatTakesTheTapStaysPut) {
    Load(R"({"objects": [{"name": "Canvas", "components": [
        {"type": "Canvas"}, {"type": "Animator", "_controller": "ui.json", "_traceAs": "ui"}], "children": [
        {"name": "WinPanel", "children": [
          {"name": "Title", "transform": {"position": [0, 400, 0]}, "components": [{"type": "UIElement", "_size": [900, 160]}]},
          {"name": "NextButton", "transform": {"position": [0, -500, 0]},
           "components": [{"type": "UIElement", "_size": [700, 220]}, {"type": "Image", "_color": [0, 1, 0]}]}]}]}]})");
    auto* animator = world->Find("Canvas")->GetComponent<engine::Animator>();
    // All three triggers are set before any frame runs, and the single frame below must already
    // leave the animator in WinShown.
    for (const char* trigger : {"OUT", "WIN", "FillBarEndOut"}) animator->SetTrigger(trigger);
    // Counts the button's pixels. The limit on red keeps white or grey ones out, since those are
    // bright in green too.
    auto green = [](const Picture& p) {
        int n = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) n += p.At(x, y).g > 0.5f && p.At(x, y).r < 0.3f;
        return n;
    };
    const int entered = green(Frames());
    ASSERT_TRUE(animator->IsInState("WinShown"));
    const engine::Rect pressed = world->Find("NextButton")->GetComponent<engine::UIElement>()->CanvasRect();
    const int swollen = green(Frames(30));  // half a beat
    // At least 5 percent more area is needed, which is about 2.5 percent growth along each side if
    // both grow alike.
    EXPECT_GT(swollen, entered * 21 / 20) << "the button is drawn larger";
    const engine::Rect later = world->Find("NextButton")->GetComponent<engine::UIElement>()->CanvasRect();
    // The corners are compared exactly, since the swell belongs to drawing and must not reach the
    // layout rectangle.
    EXPECT_EQ(later.min, pressed.min);
    EXPECT_EQ(later.max, pressed.max);
}

}  // namespace
}  // namespace render_test
