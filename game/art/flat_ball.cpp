/*
 * Recolours the named child images of a flat ball to match a look, then shows or hides them by its
 * pattern.
 */
#include "game/art/flat_ball.h"

#include "engine/core/transform.h"
#include "engine/ui/ui.h"

namespace {

// Null when the path finds nothing, so Tint and SetActive quietly skip a part the root lacks.
engine::GameObject* Find(engine::GameObject& root, std::string_view path) {
    engine::Transform* found = root.GetTransform().Find(path);
    return found ? &found->GetGameObject() : nullptr;
}

void Tint(engine::GameObject& root, std::string_view path, engine::Color color) {
    if (engine::GameObject* part = Find(root, path))
        if (engine::Image* image = part->GetComponent<engine::Image>()) image->Color(color);
}

void SetActive(engine::GameObject& root, std::string_view path, bool active) {
    if (engine::GameObject* part = Find(root, path)) part->SetActive(active);
}

}  // namespace

void PaintFlatBall(engine::GameObject& root, const BallLook& look) {
    Tint(root, "Base", look.base);
    Tint(root, "Accent", look.accent);
    // Halves are split by the basketball's own dark line, as the ball model draws them.
    Tint(root, "LineA", look.lines);
    Tint(root, "LineB", look.pattern == BallPattern::Halves ? BallLook{}.lines : look.lines);
    // Each part is switched on or off every time, so a root can be repainted from another look:
    // Seams shows both lines, Halves shows Accent and LineB, Plain hides all three.
    SetActive(root, "Accent", look.pattern == BallPattern::Halves);
    SetActive(root, "LineA", look.pattern == BallPattern::Seams);
    SetActive(root, "LineB", look.pattern != BallPattern::Plain);
}
