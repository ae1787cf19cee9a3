// Where the animators' curve offsets meet drawing: an object's model matrix as it is shown, with the
// offsets of it and of its parents, and a camera's field of view as it is shown. The scene itself keeps
// the game's pose.
#pragma once

#include "engine/anim/anim.h"
#include "engine/graphics/render_math.h"
#include "engine/ui/ui.h"

namespace engine {
class Camera;
}

namespace engine::render {

// Without offsets on the object or its parents this is exactly its plain world pose.
Mat4 ShownModel(const AnimatedOffsets* offsets, const Transform& transform);
float ShownFieldOfView(const AnimatedOffsets* offsets, const Camera& camera);
// A UI element's rectangle on its canvas as it is drawn, and on the screen; the canvas's own offsets
// aside. Buttons are still pressed by the rectangle the game reads (UIElement::CanvasRect).
Rect ShownCanvasRect(const AnimatedOffsets* offsets, const UIElement& element);
Rect ShownHudBox(const AnimatedOffsets* offsets, const Canvas& canvas, Vector2 screen, const UIElement& element);

}  // namespace engine::render
