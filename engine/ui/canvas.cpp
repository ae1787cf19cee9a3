/*
 * Ties canvases and their elements to the world's UI system and converts between screen pixels,
 * canvas units and world transforms. A canvas registers itself on waking and leaves on
 * destruction; elements find their canvas through the parent chain and measure their rectangles in
 * its space. The Reflect functions bind scene field names to members.
 */
#include <algorithm>
#include <cmath>

#include "engine/anim/anim.h"
#include "engine/core/fields.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"

namespace engine {

// ---------------------------------------------------------------- Canvas

void Canvas::Reflect(Fields<Canvas>& fields) {
    fields.Add("_referenceResolution", &Canvas::_referenceResolution);
}

void Canvas::Awake() { detail::UiSystem::Of(GetWorld()).Add(*this); }

void Canvas::OnDestroy() {
    // The system may be absent by now, so it is looked up and tested before the canvas is removed.
    if (auto* system = GetWorld().GetSystem<detail::UiSystem>()) system->Remove(*this);
}

// The smaller ratio wins, so the whole reference resolution fits. With a 1080x1920 reference, a
// 1920x1080 screen gives min(1.78, 0.5625) = 0.5625. A zero or negative size yields 1, which keeps
// ScreenToCanvas from dividing by zero.
float Canvas::ScaleFactor(Vector2 screenSize) const {
    if (_referenceResolution.x <= 0 || _referenceResolution.y <= 0 || screenSize.x <= 0 || screenSize.y <= 0) return 1;
    return std::min(screenSize.x / _referenceResolution.x, screenSize.y / _referenceResolution.y);
}

Vector2 Canvas::ScreenToCanvas(Vector2 pixels, Vector2 screenSize) const {
    // On that 1920x1080 screen, pixel (0, 0) becomes (-960, -540) / 0.5625, about (-1707, -960):
    // the height matches the reference and the width grows.
    return (pixels - screenSize * 0.5f) / ScaleFactor(screenSize);
}

Vector2 Canvas::CanvasToScreen(Vector2 point, Vector2 screenSize) const {
    return point * ScaleFactor(screenSize) + screenSize * 0.5f;
}

Animator* Canvas::StateAnimator() const { return GetComponent<Animator>(); }

// ---------------------------------------------------------------- UIElement

void UIElement::Reflect(Fields<UIElement>& fields) {
    fields.Add("_size", &UIElement::_size);
}

Vector2 UIElement::LocalPosition() const {
    const Vector3 p = GetTransform().LocalPosition();
    return {p.x, p.y};
}

void UIElement::LocalPosition(Vector2 value) {
    Transform& t = GetTransform();
    t.LocalPosition({value.x, value.y, t.LocalPosition().z});
}

// The parent chain and the components on it change only with the world's hierarchy version (a component
// added or destroyed, an object moved or destroyed).
Canvas* UIElement::GetCanvas() const {
    const std::uint64_t version = GetWorld().HierarchyVersion();
    // The flag forces the first lookup even if the world's version equals the initial 0. A null
    // result is cached too, so an element without a canvas doesn't search again until the version
    // changes.
    if (!_canvasKnown || _canvasVersion != version) {
        _canvas = GetGameObject().GetComponentInParent<Canvas>();
        _canvasVersion = version;
        _canvasKnown = true;
    }
    return _canvas;
}

Rect UIElement::CanvasRect() const {
    const Canvas* canvas = GetCanvas();
    if (!canvas) return {};
    const Transform& space = canvas->GetTransform();
    const Vector3 centre = space.InverseTransformPoint(GetTransform().Position());
    const Vector3 scale = GetTransform().LossyScale();
    const Vector3 canvasScale = space.LossyScale();
    // Dividing by the canvas's own scale leaves only the scaling below it: a width of 100 at scale
    // 3 under a canvas at scale 2 spans 150 units. The absolute value keeps min below max for
    // mirrored elements, and a zero canvas scale collapses the size to 0.
    auto ratio = [](float a, float b) { return b != 0 ? std::fabs(a / b) : 0.0f; };
    const Vector2 half{_size.x * ratio(scale.x, canvasScale.x) * 0.5f, _size.y * ratio(scale.y, canvasScale.y) * 0.5f};
    const Vector2 c{centre.x, centre.y};
    return {c - half, c + half};
}

// Added through the text component's own type: its effects part does not start where the component does.
template <typename T>
void TextEffectsProperties::ReflectEffects(Fields<T>& fields) {
    fields.Add("_outlineColor", &TextEffectsProperties::_outlineColor);
    fields.Add("_outlineWidth", &TextEffectsProperties::_outlineWidth);
    fields.Add("_shadowColor", &TextEffectsProperties::_shadowColor);
    fields.Add("_shadowOffset", &TextEffectsProperties::_shadowOffset);
    fields.Add("_shadowSoftness", &TextEffectsProperties::_shadowSoftness);
}

void Text::Reflect(Fields<Text>& fields) {
    fields.Add("_text", &Text::_text);
    fields.Add("_fontSize", &Text::_fontSize);
    fields.Add("_color", &Text::_color);
    ReflectEffects(fields);
}

void Text3D::Reflect(Fields<Text3D>& fields) {
    fields.Add("_text", &Text3D::_text);
    fields.Add("_color", &Text3D::_color);
    fields.Add("_size", &Text3D::_size);
    ReflectEffects(fields);
}

void TextEffectsProperties::Effects(const TextEffects& value) {
    _outlineColor = value.outlineColor;
    _outlineWidth = value.outlineWidth;
    _shadowColor = value.shadowColor;
    _shadowOffset = value.shadowOffset;
    _shadowSoftness = value.shadowSoftness;
}

}  // namespace engine
