/*
 * Drives the UI components through a World and checks fill amounts, canvas geometry, pointer
 * clicks, panel visibility and registration by name. A test builds game objects, sets the world's
 * input or an animator trigger, runs frames, and reads the result from the components or from a
 * list that the click handlers append to. The button tests share one fixture with a canvas and a
 * Start button. Frame boundaries matter: clicks and panel switches are read after a frame, while
 * setters, canvas lookups and the hiding of a pressed button are read at once.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/anim.h"
#include "engine/core/component_registry.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "tests/support/error_keeping_reader.h"
#include "tests/support/log_capture.h"

namespace engine {
namespace {

// Seconds handed to World::Frame. The animator checks count frames against it: 33 frames are 33/60
// = 0.55 s.
constexpr float kFrame = 1.0f / 60.0f;

using test_support::LogCapture;

// ---------------------------------------------------------------- fill images

struct FillCase {
    float set;
    float expected;
};

class FillAmount : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillAmount, IsKeptWithinZeroAndOne) {
    World world;
    Image& image = world.CreateGameObject("Bar").AddComponent<Image>();
    image.FillAmount(GetParam().set);
    EXPECT_FLOAT_EQ(image.FillAmount(), GetParam().expected);
}

// Besides both ends and a value beyond each, two floats that are easy to get wrong: infinity must
// become 1 and NaN must become 0. A clamp made of two comparisons would hand NaN back, because
// every ordering comparison with NaN is false.
INSTANTIATE_TEST_SUITE_P(Values, FillAmount,
                         ::testing::Values(FillCase{0.25f, 0.25f}, FillCase{0, 0}, FillCase{1, 1}, FillCase{1.5f, 1},
                                           FillCase{-0.1f, 0}, FillCase{std::numeric_limits<float>::infinity(), 1},
                                           FillCase{std::numeric_limits<float>::quiet_NaN(), 0}));

TEST(Image, AddingToAFullBarKeepsItFullAndAFileValueIsClampedOnWake) {
    World world;
    Image& bar = world.CreateGameObject("Bar").AddComponent<Image>();
    bar.FillAmount(0.9f);
    // 0.9 + 3 * 0.08 would be 1.14, so the second and third additions meet the upper limit;
    // reading the value back each time feeds the clamped one into the next sum.
    for (int i = 0; i < 3; ++i) bar.FillAmount(bar.FillAmount() + 0.08f);
    EXPECT_FLOAT_EQ(bar.FillAmount(), 1);
    // Twenty steps take away 1.6 in total, more than a full bar holds, so the later ones push
    // against zero.
    for (int i = 0; i < 20; ++i) bar.FillAmount(bar.FillAmount() - 0.08f);
    EXPECT_FLOAT_EQ(bar.FillAmount(), 0);

    // As a scene file would: fields set before the component wakes.
    ErrorKeepingReader reader;
    GameObject& loaded = world.CreateGameObject("Loaded");
    // Deactivated before the component is added, so that Image does not wake until SetActive(true)
    // below, after its fields are loaded.
    loaded.SetActive(false);
    Image& image = loaded.AddComponent<Image>();
    // LoadFields writes the fields themselves and not through the FillAmount setter, so the 3 is
    // brought down to 1 by the wake. The enum is given by its name.
    ASSERT_TRUE(LoadFields(FieldsOf<Image>(), &image, Json::parse(R"({"_fillAmount": 3, "_fillMethod": "Vertical"})"), reader))
        << reader.error;
    loaded.SetActive(true);
    EXPECT_FLOAT_EQ(image.FillAmount(), 1);
    EXPECT_EQ(image.FillMethod(), ImageFillMethod::Vertical);
}

// ---------------------------------------------------------------- canvas geometry

struct ScreenCase {
    Vector2 screen;
    float scale;
    Vector2 pixel;
    Vector2 canvasPoint;
};

class CanvasScreens : public ::testing::TestWithParam<ScreenCase> {};

// Checks the scale, then one pixel in canvas units, then the way back from the computed point, so
// both conversions must be exact inverses within a thousandth.
TEST_P(CanvasScreens, MapPixelsToCanvasUnitsAroundTheCentre) {
    World world;
    Canvas& canvas = world.CreateGameObject("Canvas").AddComponent<Canvas>();
    const ScreenCase& c = GetParam();
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(c.screen), c.scale);
    Vector2 point = canvas.ScreenToCanvas(c.pixel, c.screen);
    EXPECT_NEAR(point.x, c.canvasPoint.x, 1e-3f);
    EXPECT_NEAR(point.y, c.canvasPoint.y, 1e-3f);
    Vector2 back = canvas.CanvasToScreen(point, c.screen);
    EXPECT_NEAR(back.x, c.pixel.x, 1e-3f);
    EXPECT_NEAR(back.y, c.pixel.y, 1e-3f);
}

// Canvas units have their origin at the screen's centre and y grows upwards. On 540x960 the scale
// is 0.5, so the corner pixel (540, 960) lies (270, 480) from the centre and maps to (270, 480) /
// 0.5 = (540, 960).
INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasScreens,
    ::testing::Values(ScreenCase{{1080, 1920}, 1, {540, 960}, {0, 0}},
                      ScreenCase{{1080, 1920}, 1, {0, 0}, {-540, -960}},
                      ScreenCase{{540, 960}, 0.5f, {540, 960}, {540, 960}},
                      // A wider screen: the height fits, the canvas grows sideways.
                      ScreenCase{{1920, 1920}, 1, {1920, 960}, {960, 0}}));

// The marker's offset and size are both multiplied by its parent's scale of 2: the centre is (100,
// 200 + 2 * -175) = (100, -150) and the size 2 * (50, 20) = (100, 40). The root's 5000 must not
// appear in the result.
TEST(UIElement, RectangleFollowsParentsAndScaleInCanvasUnits) {
    World world;
    GameObject& root = world.CreateGameObject("Canvas");
    root.AddComponent<Canvas>();
    root.GetTransform().Position({5000, 0, 0});  // where the canvas sits in the scene does not matter
    GameObject& panel = world.CreateGameObject("Panel", &root.GetTransform());
    panel.AddComponent<UIElement>().LocalPosition({100, 200});
    panel.GetTransform().LocalScale({2, 2, 1});
    GameObject& marker = world.CreateGameObject("Marker", &panel.GetTransform());
    UIElement& element = marker.AddComponent<UIElement>();
    element.Size({50, 20});
    element.LocalPosition({0, -175});
    // The getter returns the element's own offset, untouched by the panel's scale.
    EXPECT_EQ(element.LocalPosition(), (Vector2{0, -175}));

    Rect rect = element.CanvasRect();
    EXPECT_NEAR(rect.Center().x, 100, 1e-3f);
    EXPECT_NEAR(rect.Center().y, 200 - 350, 1e-3f);
    EXPECT_NEAR(rect.Size().x, 100, 1e-3f);
    EXPECT_NEAR(rect.Size().y, 40, 1e-3f);
}

// The answer is kept between calls: a canvas added, destroyed or left behind by a move must still show.
TEST(UIElement, CanvasFollowsCanvasesAddedDestroyedAndMovesUpTheChain) {
    World world;
    GameObject& outer = world.CreateGameObject("Outer");
    GameObject& inner = world.CreateGameObject("Inner", &outer.GetTransform());
    GameObject& label = world.CreateGameObject("Label", &inner.GetTransform());
    const UIElement& element = label.AddComponent<UIElement>();
    // With no canvas on any ancestor the answer is null. Asking now also makes the element keep
    // that answer, so the next lookup shows whether adding a canvas replaces it.
    EXPECT_EQ(element.GetCanvas(), nullptr);
    Canvas& far = outer.AddComponent<Canvas>();
    EXPECT_EQ(element.GetCanvas(), &far);
    Canvas& near = inner.AddComponent<Canvas>();
    EXPECT_EQ(element.GetCanvas(), &near) << "the nearest one";
    world.Destroy(near);
    // Destroy is followed by a frame before the lookup, which must then pass over Inner, still the
    // parent but without a canvas, and reach Outer.
    world.Frame(kFrame);
    EXPECT_EQ(element.GetCanvas(), &far);
    label.GetTransform().SetParent(nullptr);
    EXPECT_EQ(element.GetCanvas(), nullptr) << "moved out from under it";
}

// ---------------------------------------------------------------- buttons

class Buttons : public ::testing::Test {
protected:
    // The canvas reference is bound to an object made by world, so world has to be declared before
    // canvas. The click handler captures this and is stored in a button that the same fixture's
    // world owns.
    Buttons() : canvas(world.CreateGameObject("Canvas")) {
        canvas.AddComponent<Canvas>();
        start = &AddButton("Start", {0, -500}, {400, 200});
        start->onClick.Add([this] { clicks.push_back("Start"); });
    }
    // Makes a button under the canvas, or under the given parent. A later call makes a later
    // sibling, which lies on top where the two overlap. Position is the centre in canvas units.
    Button& AddButton(const char* name, Vector2 position, Vector2 size, Transform* parent = nullptr) {
        GameObject& object = world.CreateGameObject(name, parent ? parent : &canvas.GetTransform());
        UIElement& element = object.AddComponent<UIElement>();
        element.LocalPosition(position);
        element.Size(size);
        return object.AddComponent<Button>();
    }
    // The platform's part: one frame with the pointer going down, or up, at a pixel.
    void Pointer(bool down, Vector2 pixel) {
        // The down and up flags mark a change and last one frame, so they are cleared after it.
        // pointerHeld is a state and stays as set, which lets a plain Frame call after a press
        // count as holding.
        InputState& input = world.Input();
        input.pointerPosition = pixel;
        input.pointerDown = down;
        input.pointerUp = !down;
        input.pointerHeld = down;
        world.Frame(kFrame);
        input.pointerDown = input.pointerUp = false;
    }
    // Takes three frames: press, hold at the same pixel, release. The pointer moves to upAt only
    // in the release frame.
    void Tap(Vector2 downAt, Vector2 upAt) {
        Pointer(true, downAt);
        world.Frame(kFrame);
        Pointer(false, upAt);
    }

    // Members are destroyed in reverse order, so the log declared first outlives the world and
    // everything in it.
    LogCapture log;
    World world;
    GameObject& canvas;
    Button* start;
    std::vector<std::string> clicks;
};

// Pixels on the default 1080x1920 screen: the Start button spans x 340..740, y 360..560.
TEST_F(Buttons, PressAndReleaseInsideTheSameButtonClicksOnce) {
    // Start's centre is (540 + 0, 960 - 500) = (540, 460). The release at (700, 380) is another
    // spot within the same rectangle, so a small drag still clicks.
    Tap({540, 460}, {700, 380});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Start"}));
    // An idle frame after the release must not repeat the click.
    world.Frame(kFrame);
    EXPECT_EQ(clicks.size(), 1u);
}

// One press and release in screen pixels, with whether it should click. The name becomes part of
// the test's name, so it must be unique and hold only letters, digits and underscores.
struct TapCase {
    const char* name;
    Vector2 down, up;
    bool clicks;
};

// Buttons is already a ::testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class ButtonTaps : public Buttons, public ::testing::WithParamInterface<TapCase> {};

TEST_P(ButtonTaps, OnlyAPressThatStartsAndEndsOnTheButtonCounts) {
    Tap(GetParam().down, GetParam().up);
    EXPECT_EQ(clicks.size(), GetParam().clicks ? 1u : 0u);
}

// The rectangle includes its border: on_the_edge presses the lower left corner (340, 360) and
// releases at the upper right one (740, 560). At x = 339, one pixel further left, nothing is hit.
INSTANTIATE_TEST_SUITE_P(Cases, ButtonTaps,
                         ::testing::Values(TapCase{"inside", {540, 460}, {540, 460}, true},
                                           TapCase{"on_the_edge", {340, 360}, {740, 560}, true},
                                           TapCase{"released_outside", {540, 460}, {540, 700}, false},
                                           TapCase{"pressed_outside", {540, 700}, {540, 460}, false},
                                           TapCase{"just_beside", {339, 460}, {339, 460}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The pressed look follows the finger from the frame it lands: on while it stays on the button, off
// while it strays, on again when it comes back; the release acts, and a button hidden mid-press comes
// back unpressed.
TEST_F(Buttons, LooksPressedFromTheFrameTheFingerLandsWhileItStaysOnTheButton) {
    // Moves a pointer that is already down: held stays true and pointerDown is not raised, so a
    // hold by itself cannot begin a press.
    const auto hold = [this](Vector2 pixel) {
        world.Input().pointerPosition = pixel;
        world.Input().pointerHeld = true;
        world.Frame(kFrame);
        return start->IsPressed();
    };
    Pointer(true, {540, 460});
    EXPECT_TRUE(start->IsPressed());
    EXPECT_TRUE(clicks.empty());
    // y = 700 is above the button's upper edge at 560. Leaving drops only the look; the press is
    // still remembered, as coming back in the next step shows it again.
    EXPECT_FALSE(hold({540, 700}));
    EXPECT_TRUE(hold({700, 380}));
    Pointer(false, {700, 380});
    EXPECT_FALSE(start->IsPressed());
    EXPECT_EQ(clicks.size(), 1u);

    Pointer(true, {540, 460});
    ASSERT_TRUE(start->IsPressed());
    start->GetGameObject().SetActive(false);
    // Read without a frame in between: hiding the object must end the press at once. The release
    // then happens while the button is hidden, and showing it again must bring back neither the
    // look nor a click.
    EXPECT_FALSE(start->IsPressed());
    Pointer(false, {540, 460});
    start->GetGameObject().SetActive(true);
    world.Frame(kFrame);
    EXPECT_FALSE(start->IsPressed());
    EXPECT_EQ(clicks.size(), 1u);

    // A finger that lands beside it and slides on does not press it.
    Pointer(true, {540, 700});
    EXPECT_FALSE(hold({540, 460}));
}

// At 540x960 the scale is 0.5, so Start covers x 170..370 and y 180..280. Pixel (270, 230) becomes
// (0, (230 - 480) / 0.5) = (0, -500), the button's centre.
TEST_F(Buttons, PixelsAreScaledToTheCanvasOnAnotherScreen) {
    world.Input().screenSize = {540, 960};
    Tap({270, 230}, {270, 230});  // half of (540, 460)
    EXPECT_EQ(clicks.size(), 1u);
    Tap({540, 460}, {540, 460});  // the old pixel is now far above the button
    EXPECT_EQ(clicks.size(), 1u);
}

// Over was added after Start at the same centre and covers x 490..590, so it takes the tap at x =
// 540. The exact list also shows that the covered button gets nothing from that tap.
TEST_F(Buttons, TopmostButtonTakesTheClick) {
    Button& over = AddButton("Over", {0, -500}, {100, 100});
    over.onClick.Add([this] { clicks.push_back("Over"); });
    Tap({540, 460}, {540, 460});
    Tap({400, 460}, {400, 460});  // outside the small one
    EXPECT_EQ(clicks, (std::vector<std::string>{"Over", "Start"}));
}

// Each obstacle is lifted before the next is set, so each tap meets a single reason to be ignored.
// The last tap shows that the button works again once all three are lifted.
TEST_F(Buttons, HiddenDisabledOrNonInteractableButtonsIgnoreThePointer) {
    start->Interactable(false);
    Tap({540, 460}, {540, 460});
    start->Interactable(true);
    start->Enabled(false);
    Tap({540, 460}, {540, 460});
    start->Enabled(true);
    start->GetGameObject().SetActive(false);
    Tap({540, 460}, {540, 460});
    EXPECT_TRUE(clicks.empty());
    start->GetGameObject().SetActive(true);
    Tap({540, 460}, {540, 460});
    EXPECT_EQ(clicks.size(), 1u);
}

// Brings the Start button up from inside a frame, as a screen that the game's own step shows.
class ShowInUpdate final : public Component {
public:
    std::function<void()> show;

protected:
    void Update() override {
        // The exchange empties show before the call, so the action runs in one update only and a
        // later tap does not repeat it.
        if (show) std::exchange(show, nullptr)();
    }
};

// A way to take the button away and the matching way to bring it back. Plain function pointers
// suffice because the lambdas given for them capture nothing.
struct AppearCase {
    const char* name;
    void (*hide)(Button&);
    void (*show)(Button&);
};

class ButtonAppearing : public Buttons, public ::testing::WithParamInterface<AppearCase> {};

// Guards against a tap meant for what was on screen before. The button is shown during the very
// frame that carries pointerDown, so the release on it must not click either.
TEST_P(ButtonAppearing, APressFromTheFrameThatBringsItUpNeverPressesIt) {
    GetParam().hide(*start);
    // Lets a whole frame pass with the button out of reach before the press arrives.
    world.Frame(kFrame);
    ShowInUpdate& shower = world.CreateGameObject("Shower").AddComponent<ShowInUpdate>();
    shower.show = [this] { GetParam().show(*start); };
    Tap({540, 460}, {540, 460});  // down in the frame that shows it, up on it
    EXPECT_TRUE(clicks.empty());

    Tap({540, 460}, {540, 460});  // a press once it is up
    EXPECT_EQ(clicks, (std::vector<std::string>{"Start"}));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ButtonAppearing,
    ::testing::Values(AppearCase{"activated", [](Button& b) { b.GetGameObject().SetActive(false); },
                                 [](Button& b) { b.GetGameObject().SetActive(true); }},
                      AppearCase{"enabled", [](Button& b) { b.Enabled(false); }, [](Button& b) { b.Enabled(true); }},
                      AppearCase{"made_interactable", [](Button& b) { b.Interactable(false); },
                                 [](Button& b) { b.Interactable(true); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Buttons, NamedHandlerRunsAfterTheEventAndAnUnknownNameIsLoggedOnce) {
    // The handler is registered through a free function and captures this, so it has to be
    // unregistered before the fixture goes away; otherwise the name would still lead to a
    // destroyed object.
    RegisterButtonHandler("Menu.Start", [this](Button& b) { clicks.push_back("handler:" + b.GetGameObject().Name()); });
    start->OnClickHandler("Menu.Start");
    Tap({540, 460}, {540, 460});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Start", "handler:Start"}));
    UnregisterButtonHandler("Menu.Start");

    start->OnClickHandler("Menu.Missing");
    // Two clicks on the unknown name, one warning in all. The name is searched for with its
    // quotes, and the sum counts matching lines.
    Tap({540, 460}, {540, 460});
    Tap({540, 460}, {540, 460});
    int warnings = 0;
    for (const std::string& line : log.lines) warnings += line.find("\"Menu.Missing\"") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

// ---------------------------------------------------------------- panels

TEST(UIPanel, CanvasAnimatorStateDecidesWhichPanelsShow) {
    LogCapture log;
    World world;
    GameObject& root = world.CreateGameObject("Canvas");
    root.AddComponent<Canvas>();
    Animator& animator = root.AddComponent<Animator>();
    animator.Controller("sample.json");
    auto panel = [&](const char* name, std::vector<std::string> states, Transform* parent) -> GameObject& {
        GameObject& object = world.CreateGameObject(name, parent);
        object.AddComponent<UIPanel>().States(std::move(states));
        return object;
    };
    GameObject& menu = panel("Menu", {"Idle"}, &root.GetTransform());
    GameObject& game = panel("Game", {"Shoot", "Recover"}, &root.GetTransform());
    GameObject& hint = panel("Hint", {"Recover"}, &game.GetTransform());  // nested inside a panel
    GameObject& loose = world.CreateGameObject("Loose", &root.GetTransform());  // not a panel: left alone
    GameObject& manual = panel("Manual", {}, &root.GetTransform());
    manual.GetComponent<UIPanel>()->Enabled(false);  // a disabled panel is left alone too

    world.Frame(kFrame);
    EXPECT_TRUE(menu.ActiveSelf());
    EXPECT_FALSE(game.ActiveSelf());
    // Hint's own flag must be off, not just hidden by its inactive parent: ActiveSelf looks at the
    // object alone, ActiveInHierarchy at its ancestors too.
    EXPECT_FALSE(hint.ActiveSelf());

    animator.SetTrigger("Shoot");
    world.Frame(kFrame);
    EXPECT_FALSE(menu.ActiveSelf());
    EXPECT_TRUE(game.ActiveInHierarchy());
    EXPECT_FALSE(hint.ActiveSelf());

    for (int i = 0; i < 33; ++i) world.Frame(kFrame);  // 0.55 s into the chain: Recover
    ASSERT_TRUE(animator.IsInState("Recover"));
    // Game lists Recover as well, so it stays on and its nested panel can really be seen.
    EXPECT_TRUE(hint.ActiveInHierarchy());

    for (int i = 0; i < 15; ++i) world.Frame(kFrame);  // back to Idle
    EXPECT_TRUE(menu.ActiveSelf());
    EXPECT_FALSE(game.ActiveSelf());
    EXPECT_TRUE(loose.ActiveSelf());
    EXPECT_TRUE(manual.ActiveSelf());
}

TEST(UIPanel, CanvasWithoutAnAnimatorLeavesPanelsAsTheyAre) {
    World world;
    GameObject& root = world.CreateGameObject("Canvas");
    root.AddComponent<Canvas>();
    GameObject& shown = world.CreateGameObject("Shown", &root.GetTransform());
    // No state can match here, so a panel hidden by default would fail; without an animator there
    // is nothing to decide by.
    shown.AddComponent<UIPanel>().States({"Elsewhere"});
    world.Frame(kFrame);
    EXPECT_TRUE(shown.ActiveSelf());
}

// The phase keeps the canvas's animator and each panel's answer between frames: an animator added or
// destroyed later, and states edited while the canvas stays in one state, must still be followed.
TEST(UIPanel, KeptAnswersFollowAnAnimatorAddedOrDestroyedAndEditedStates) {
    LogCapture log;
    World world;
    GameObject& root = world.CreateGameObject("Canvas");
    root.AddComponent<Canvas>();
    GameObject& menu = world.CreateGameObject("Menu", &root.GetTransform());
    UIPanel& panel = menu.AddComponent<UIPanel>();
    panel.States({"Idle"});
    // Starts hidden, so that being shown later can only come from the animator. An inactive panel
    // must therefore still be driven.
    menu.SetActive(false);
    world.Frame(kFrame);
    EXPECT_FALSE(menu.ActiveSelf()) << "no animator yet";

    Animator& animator = root.AddComponent<Animator>();
    animator.Controller("sample.json");
    world.Frame(kFrame);
    ASSERT_TRUE(animator.IsInState("Idle"));
    EXPECT_TRUE(menu.ActiveSelf()) << "the animator added later decides";

    panel.States({"Shoot"});
    world.Frame(kFrame);
    EXPECT_FALSE(menu.ActiveSelf()) << "same state, edited states";

    world.Destroy(animator);
    world.Frame(kFrame);
    // Idle does not match the panel's Shoot, so an animator still remembered after its destruction
    // would hide the menu again in the next frame.
    menu.SetActive(true);
    world.Frame(kFrame);
    EXPECT_TRUE(menu.ActiveSelf()) << "without the animator the panel is left as it is";
}

// A panel that comes into the canvas at any depth (made there, moved in inside a plain group, given to
// an object already there) is shown by the canvas's state from the next frame; one moved out is left
// alone, and panels are found anew only when the canvas's own subtree changes.
TEST(UIPanel, PanelsComingAndGoingBelowTheCanvasAreFoundAgain) {
    LogCapture log;
    World world;
    GameObject& root = world.CreateGameObject("Canvas");
    root.AddComponent<Canvas>();
    root.AddComponent<Animator>().Controller("sample.json");
    GameObject& holder = world.CreateGameObject("Holder", &root.GetTransform());  // no UI component
    GameObject& elsewhere = world.CreateGameObject("Elsewhere");
    GameObject& group = world.CreateGameObject("Group", &elsewhere.GetTransform());
    GameObject& moved = world.CreateGameObject("Moved", &group.GetTransform());
    moved.AddComponent<UIPanel>().States({"Shoot"});
    world.Frame(kFrame);
    EXPECT_TRUE(moved.ActiveSelf()) << "outside the canvas: left alone";

    group.GetTransform().SetParent(&holder.GetTransform());
    world.Frame(kFrame);
    EXPECT_FALSE(moved.ActiveSelf()) << "moved in two levels down: shown by Idle";

    GameObject& made = world.CreateGameObject("Made", &moved.GetTransform());
    made.AddComponent<UIPanel>().States({"Shoot"});
    holder.AddComponent<UIPanel>().States({"Idle"});
    // Changes elsewhere in the world between frames.
    for (int i = 0; i < 3; ++i) world.CreateGameObject("Ball", &elsewhere.GetTransform());
    world.Frame(kFrame);
    EXPECT_FALSE(made.ActiveSelf());
    EXPECT_TRUE(holder.ActiveSelf());

    // Group leaves Holder before Holder is destroyed, so Moved lives on and its reference stays
    // valid for the last checks. Moved is still off when it leaves, hence the SetActive(true):
    // staying on over the next frame proves that the canvas no longer drives it.
    group.GetTransform().SetParent(&elsewhere.GetTransform());
    world.Frame(kFrame);
    moved.SetActive(true);
    world.Frame(kFrame);
    EXPECT_TRUE(moved.ActiveSelf()) << "moved out: left alone again";

    world.Destroy(holder);
    world.Frame(kFrame);
    world.Frame(kFrame);  // the destroyed panel is no longer driven
    EXPECT_TRUE(moved.ActiveSelf());
}

// ---------------------------------------------------------------- registration

TEST(UiComponents, RegisteredForScenesAndCopiedWithTheirFields) {
    RegisterUiComponents();
    World world;
    GameObject& label = world.CreateGameObject("Label");
    Text3D& text = label.AddComponent<Text3D>();
    text.Value("4X");
    text.Color({0, 1, 0, 1});
    text.OutlineColor({1, 0, 0, 1});
    text.ShadowOffset({0.1f, -0.2f});
    Button& button = label.AddComponent<Button>();
    button.OnClickHandler("Menu.Retry");
    GameObject& copy = world.Instantiate(label);
    // Stops the test on a missing component, since the lines below dereference the pointer.
    ASSERT_NE(copy.GetComponent<Text3D>(), nullptr);
    EXPECT_EQ(copy.GetComponent<Text3D>()->Value(), "4X");
    EXPECT_EQ(copy.GetComponent<Text3D>()->Color(), (Color{0, 1, 0, 1}));
    EXPECT_EQ(copy.GetComponent<Text3D>()->OutlineColor(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(copy.GetComponent<Text3D>()->ShadowOffset(), (Vector2{0.1f, -0.2f}));
    EXPECT_EQ(copy.GetComponent<Button>()->OnClickHandler(), "Menu.Retry");
    for (const char* name : {"Canvas", "UIElement", "Text", "Image", "Button", "UIPanel", "Text3D"})
        EXPECT_NE(ComponentRegistry::Instance().Find(name), nullptr) << name;
}

}  // namespace
}  // namespace engine
