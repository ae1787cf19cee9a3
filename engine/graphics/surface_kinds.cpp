/*
 * Keeps one table of surface kinds for the whole process, where a kind's id is its index in a
 * vector. Registration looks the name up first, so names stay unique, then either replaces the
 * entry found or appends a new one. Entries are never removed, which keeps ids stable.
 */
#include "engine/graphics/surface_kinds.h"

#include <vector>

#include "engine/core/log.h"

namespace engine::render {
namespace {

std::vector<SurfaceDefinition>& Kinds() {
    // The order must match the ids in the header: kSkySurface is 4, so "sky" is the fifth entry.
    static std::vector<SurfaceDefinition> kinds = {
        {"plain", "", 20},
        {"striped",
         R"(
    vec2 uv = vUv * uTextureScale + uTextureOffset;
    float bands = step(0.5, fract(uv.y * 4.0));
    color.rgb *= mix(0.94, 1.0, bands);
    float edge = max(seam(vUv.x - 0.03, 0.02), seam(vUv.x - 0.97, 0.02));
    float dash = step(0.5, fract(uv.y * 8.0)) * max(seam(vUv.x - 0.3333, 0.012), seam(vUv.x - 0.6667, 0.012));
    color.rgb = mix(color.rgb, vec3(0.96, 0.96, 0.9), max(edge, dash));
)",
         30},
        {"banded",
         R"(
    vec2 uv = vUv * uTextureScale + uTextureOffset;
    color.rgb = mix(color.rgb, vec3(0.95, 0.95, 0.93), step(0.5, fract(uv.y)));
)",
         10},
        // Drawn by programs of their own (the shaders' SHADOW and SKY paths), never as a solid.
        {"shadow blob", "", 0},
        {"sky", "", 0},
    };
    return kinds;
}

}  // namespace

SurfaceKind RegisterSurface(SurfaceDefinition definition) {
    std::vector<SurfaceDefinition>& kinds = Kinds();
    if (const SurfaceKind known = FindSurface(definition.name); known >= 0) {
        if (known < kBuiltInSurfaceCount) {
            LogError("a surface kind cannot take the engine's name \"" + definition.name + "\"");
            return -1;
        }
        kinds[static_cast<std::size_t>(known)] = std::move(definition);
        return known;
    }
    // Room is checked only for new names, so replacing still works in a full table. With 5
    // built-in kinds and a limit of 12, 7 names are left.
    if (static_cast<int>(kinds.size()) >= kMaxSurfaceKinds) {
        LogError("no room for the surface kind \"" + definition.name + "\": " + std::to_string(kMaxSurfaceKinds) +
                 " are taken");
        return -1;
    }
    kinds.push_back(std::move(definition));
    return static_cast<SurfaceKind>(kinds.size() - 1);
}

SurfaceKind FindSurface(std::string_view name) {
    const std::vector<SurfaceDefinition>& kinds = Kinds();
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i].name == name) return static_cast<SurfaceKind>(i);
    return -1;
}

int SurfaceCount() { return static_cast<int>(Kinds().size()); }

const SurfaceDefinition* SurfaceOf(SurfaceKind kind) {
    const std::vector<SurfaceDefinition>& kinds = Kinds();
    // The pointer leads into the vector: use it before the next RegisterSurface, which may move
    // the entries or rewrite this one.
    return kind >= 0 && static_cast<std::size_t>(kind) < kinds.size() ? &kinds[static_cast<std::size_t>(kind)] : nullptr;
}

}  // namespace engine::render
