#include "game/art/ball_model.h"

#include <array>

namespace {

// The lines of a basketball: two great circles and the two curved seams either side, drawn in the
// look's line colour from the sphere's own normal, so they turn with the ball.
constexpr const char* kSeams = R"(
    vec3 n = normalize(vLocalNormal);
    float lines = max(seam(n.x, 0.05), seam(n.y, 0.05));
    lines = max(lines, seam(abs(n.z) - 0.72 - 0.2 * n.y * n.y, 0.06));
    color.rgb = mix(color.rgb, uAccent.rgb, lines);
)";

// Halves of the base and a third colour (carried in the accent's place by BallPart) with a line between.
constexpr const char* kHalves = R"(
    vec3 n = normalize(vLocalNormal);
    color.rgb = mix(color.rgb, uAccent.rgb, step(0.0, n.x));
    color.rgb = mix(color.rgb, vec3(0.08, 0.04, 0.02), max(seam(n.x, 0.05), seam(n.y, 0.04)));
)";

struct PatternKind {
    const char* name;
    const char* shader;
};

// By BallPattern; the plain one draws on the engine's plain kind.
constexpr std::array<PatternKind, kBallPatternCount> kPatterns = {
    PatternKind{"ball seams", kSeams}, PatternKind{"", ""}, PatternKind{"ball halves", kHalves}};

std::array<engine::render::SurfaceKind, kBallPatternCount>& PatternKinds() {
    static std::array<engine::render::SurfaceKind, kBallPatternCount> kinds{};
    return kinds;
}

}  // namespace

void RegisterBallSurfaces() {
    for (std::size_t i = 0; i < kPatterns.size(); ++i) {
        // Balls are small and many: drawn first, the ground under them skips what they cover.
        PatternKinds()[i] = *kPatterns[i].name ? engine::render::RegisterSurface({kPatterns[i].name, kPatterns[i].shader, 0})
                                        : engine::render::kPlainSurface;
        if (PatternKinds()[i] < 0) PatternKinds()[i] = engine::render::kPlainSurface;
    }
}

engine::render::ModelPart BallPart(const engine::render::Mat4& model, engine::Color tint, const BallLook& look) {
    const engine::Color white{1, 1, 1, 1};
    const auto pattern = static_cast<std::size_t>(look.pattern);
    engine::render::ModelPart part{model, engine::render::UnitShape::Sphere, tint == white ? look.base : tint,
                                   PatternKinds()[pattern], look.lines};
    if (look.pattern == BallPattern::Halves) part.accent = look.accent;
    return part;
}
