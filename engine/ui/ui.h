// The UI model: a canvas of elements laid out in canvas units, fill images, texts, buttons clicked by the
// pointer and panels shown by the canvas animator's state; and 3D text on scene objects.
//
// Layout: an element's transform is its rectangle's centre, local X/Y in canvas units relative to its
// parent (the canvas's centre for a top element), Y up; `_size` is its width and height, scaled by the
// transforms' scale, and a text's font size grows with its box's height as drawn (so a scale tween
// pops a label and its chip together). The canvas covers a screen by one uniform scale: its reference resolution
// (1080x1920) fits inside the screen and the remainder widens the canvas, so canvas units map to pixels
// by ScaleFactor() around the screen's centre.
//
// Once a frame, in the effects phase (after the animators, before LateUpdate), the UI phase
//   1. shows each UIPanel under a canvas that has an Animator exactly while the animator's current state
//      is one of the panel's `_states` (the panel's object is activated or deactivated);
//   2. hit-tests pointer button 0: a press that goes down on a button and comes up inside the same
//      button clicks it. The topmost button wins: later canvases over earlier ones, within a canvas the
//      later one in depth-first order. Only enabled, interactable buttons on active objects count, and
//      only those that were already pressable in an earlier frame: a press comes in before the frame
//      runs, so a button that appeared during the press's own frame was never seen when the finger
//      went down (a tap meant for the game must not press the screen that its own frame brought up).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {

class Animator;
namespace detail {
class UiSystem;
}

struct Rect {
    Vector2 min, max;

    Vector2 Center() const { return (min + max) * 0.5f; }
    Vector2 Size() const { return max - min; }
    // Edges included.
    bool Contains(Vector2 point) const { return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y; }
};

class Canvas final : public Component {
public:
    static constexpr Vector2 kReferenceResolution{1080, 1920};

    Vector2 ReferenceResolution() const { return _referenceResolution; }
    void ReferenceResolution(Vector2 value) { _referenceResolution = value; }
    // Pixels per canvas unit on a screen of that size.
    float ScaleFactor(Vector2 screenSize) const;
    // Pixels (origin bottom-left) to canvas units (origin at the centre) and back.
    Vector2 ScreenToCanvas(Vector2 pixels, Vector2 screenSize) const;
    Vector2 CanvasToScreen(Vector2 point, Vector2 screenSize) const;
    // The animator on the canvas's own object whose state picks the panels, or nullptr.
    Animator* StateAnimator() const;

    static void Reflect(Fields<Canvas>& fields);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Vector2 _referenceResolution = kReferenceResolution;
};

class UIElement final : public Component {
public:
    // The transform's local X/Y (the rectangle's centre relative to the parent); setting keeps local Z.
    Vector2 LocalPosition() const;
    void LocalPosition(Vector2 value);
    Vector2 Size() const { return _size; }
    void Size(Vector2 value) { _size = value; }

    // The nearest canvas up the parent chain, or nullptr.
    Canvas* GetCanvas() const;
    // The rectangle in its canvas's units (rotation is not applied); empty without a canvas.
    Rect CanvasRect() const;

    static void Reflect(Fields<UIElement>& fields);

private:
    Vector2 _size{100, 100};
    // GetCanvas's answer at a hierarchy version of the world (asked every frame by layout code).
    mutable Canvas* _canvas = nullptr;
    mutable std::uint64_t _canvasVersion = 0;
    mutable bool _canvasKnown = false;
};

// How a text stands out from whatever lies behind it: a band of `outlineColor` round each letter,
// `outlineWidth` wide, and under it a soft copy of the outlined letters in `shadowColor`, moved by
// `shadowOffset` (Y up) and blurred over `shadowSoftness`. Lengths are fractions of the text's size (a
// HUD text's font size, a 3D text's line height); a width of 0 or a clear colour leaves a layer out.
// The renderer keeps outline plus softness within what its glyph atlas holds (about an eighth of a size).
struct TextEffects {
    Color outlineColor{0.06f, 0.05f, 0.1f, 0.85f};
    float outlineWidth = 0.06f;
    Color shadowColor{0, 0, 0, 0.4f};
    Vector2 shadowOffset{0.015f, -0.055f};
    float shadowSoftness = 0.05f;
};

// The outline and shadow properties of Text and Text3D, as scene fields "_outlineColor",
// "_outlineWidth", "_shadowColor", "_shadowOffset" and "_shadowSoftness".
class TextEffectsProperties {
public:
    TextEffects Effects() const { return {_outlineColor, _outlineWidth, _shadowColor, _shadowOffset, _shadowSoftness}; }
    void Effects(const TextEffects& value);
    engine::Color OutlineColor() const { return _outlineColor; }
    void OutlineColor(engine::Color value) { _outlineColor = value; }
    float OutlineWidth() const { return _outlineWidth; }
    void OutlineWidth(float value) { _outlineWidth = value; }
    engine::Color ShadowColor() const { return _shadowColor; }
    void ShadowColor(engine::Color value) { _shadowColor = value; }
    Vector2 ShadowOffset() const { return _shadowOffset; }
    void ShadowOffset(Vector2 value) { _shadowOffset = value; }
    float ShadowSoftness() const { return _shadowSoftness; }
    void ShadowSoftness(float value) { _shadowSoftness = value; }

protected:
    // Declares these fields as the text component T's own.
    template <typename T>
    static void ReflectEffects(Fields<T>& fields);

private:
    engine::Color _outlineColor = TextEffects{}.outlineColor;
    float _outlineWidth = TextEffects{}.outlineWidth;
    engine::Color _shadowColor = TextEffects{}.shadowColor;
    Vector2 _shadowOffset = TextEffects{}.shadowOffset;
    float _shadowSoftness = TextEffects{}.shadowSoftness;
};

class Text final : public Component, public TextEffectsProperties {
public:
    const std::string& Value() const { return _text; }
    // Reuses the string's storage, so a countdown rewritten every frame does not allocate.
    void Value(std::string_view value) { _text.assign(value); }
    float FontSize() const { return _fontSize; }
    void FontSize(float value) { _fontSize = value; }
    engine::Color Color() const { return _color; }
    void Color(engine::Color value) { _color = value; }

    static void Reflect(Fields<Text>& fields);

private:
    std::string _text;
    float _fontSize = 40;
    engine::Color _color;
};

enum class ImageFillMethod { Horizontal, Vertical };

template <>
struct EnumNames<ImageFillMethod> {
    static std::span<const char* const> Get() {
        static constexpr const char* names[] = {"Horizontal", "Vertical"};
        return names;
    }
};

// What an image draws in its box: the box itself, or the ellipse inscribed in it (a ball icon, a dot).
// A disc ignores the fill amount.
enum class ImageShape { Rect, Disc };

template <>
struct EnumNames<ImageShape> {
    static std::span<const char* const> Get() {
        static constexpr const char* names[] = {"Rect", "Disc"};
        return names;
    }
};

class Image final : public Component {
public:
    // Kept within 0..1 (a NaN reads as 0): a full bar stays full, an empty one empty.
    float FillAmount() const { return _fillAmount; }
    void FillAmount(float value);
    ImageFillMethod FillMethod() const { return _fillMethod; }
    void FillMethod(ImageFillMethod value) { _fillMethod = value; }
    ImageShape Shape() const { return _shape; }
    void Shape(ImageShape value) { _shape = value; }
    engine::Color Color() const { return _color; }
    void Color(engine::Color value) { _color = value; }

    static void Reflect(Fields<Image>& fields);

protected:
    void Awake() override;  // clamps a scene file's fill amount

private:
    engine::Color _color;
    float _fillAmount = 1;
    ImageFillMethod _fillMethod = ImageFillMethod::Horizontal;
    ImageShape _shape = ImageShape::Rect;
};

class Button final : public Component {
public:
    // Raised on each click, before the named handler.
    Event<> onClick;

    // The name a scene file binds the click to ("CanvasController.btn_Start"); see RegisterButtonHandler.
    const std::string& OnClickHandler() const { return _onClick; }
    void OnClickHandler(std::string_view name) { _onClick.assign(name); }
    bool Interactable() const { return _interactable; }
    void Interactable(bool value);
    // Whether the button has been pressable (enabled on an active object, and interactable) since a frame
    // before `frame`.
    bool PressableBefore(std::int64_t frame) const { return _pressableSince < frame; }
    // Held down: a press went down on it and the pointer is still down inside it (the UI phase sets
    // this from the frame's input, so it shows in the very frame the finger lands).
    bool IsPressed() const { return _isPressed; }
    // Radius of the drawn box's corners, in canvas units (kept within half its shorter side).
    float CornerRadius() const { return _cornerRadius; }
    void CornerRadius(float value) { _cornerRadius = value; }

    // What a pointer click does: onClick, then the handler named by `_onClick` (an unknown name is logged
    // once per button).
    void Click();

    static void Reflect(Fields<Button>& fields);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class detail::UiSystem;
    void MarkPressableNow();

    std::int64_t _pressableSince = 0;  // the world's frame count when it last became pressable
    std::string _onClick;
    float _cornerRadius = 44;
    bool _interactable = true;
    bool _isPressed = false;
    bool _warnedUnknownHandler = false;
};

// Named click handlers for scene files, registered by the game at start-up on the current world's
// services; a name registered again replaces the earlier handler.
using ButtonHandler = std::function<void(Button&)>;
void RegisterButtonHandler(std::string name, ButtonHandler handler);
void UnregisterButtonHandler(std::string_view name);

class UIPanel final : public Component {
public:
    const std::vector<std::string>& States() const { return _states; }
    void States(std::vector<std::string> value) {
        _states = std::move(value);
        ++_statesEdits;
    }
    bool ShowsIn(std::string_view stateName) const;
    // Grows with every States(value), so that an answer of ShowsIn can be kept until then.
    std::uint32_t StatesEdits() const { return _statesEdits; }

    static void Reflect(Fields<UIPanel>& fields);

private:
    std::vector<std::string> _states;  // the canvas animator states in which the panel shows
    std::uint32_t _statesEdits = 0;
};

// Text drawn in the 3D scene at its object's transform (slot labels and the like).
class Text3D final : public Component, public TextEffectsProperties {
public:
    const std::string& Value() const { return _text; }
    void Value(std::string_view value) { _text.assign(value); }
    engine::Color Color() const { return _color; }
    void Color(engine::Color value) { _color = value; }
    // Height of a line in world units.
    float Size() const { return _size; }
    void Size(float value) { _size = value; }

    static void Reflect(Fields<Text3D>& fields);

private:
    std::string _text;
    engine::Color _color;
    float _size = 1;
};

// Adds the UI phase to a world (once). A canvas waking in a world without it adds it itself; calling
// this at set-up only fixes the moment.
void InstallUi(World& world);
void RegisterUiComponents();

}  // namespace engine
