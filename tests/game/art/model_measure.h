// Measures models from the very parts and unit-shape vertices the renderer draws.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/graphics/meshes.h"
#include "engine/graphics/model.h"
#include "game/art/game_models.h"

namespace model_measure {

using engine::Vector3;
using engine::render::MeshData;
using engine::render::ModelPart;
using engine::render::UnitShape;

struct Parts final : engine::render::PartSink {
    std::vector<ModelPart> parts;
    void Add(const ModelPart& part) override { parts.push_back(part); }
};

// A model sized by its object's scale, built from the input the renderer would hand it.
inline Parts Build(GameModel model, const SizedModelInput& input) {
    Parts out;
    SizedBuilderOf(model)(input, out);
    return out;
}

inline const MeshData& Shapes() {
    static const MeshData data = engine::render::BuildUnitShapes();
    return data;
}

// Calls `visit(point)` for every vertex of every part, in the model's frame.
template <typename Visit>
void EachVertex(const std::vector<ModelPart>& parts, Visit visit) {
    const MeshData& data = Shapes();
    for (const ModelPart& part : parts) {
        const engine::render::MeshRange& range = data.Range(part.shape);
        for (std::uint32_t i = range.firstIndex; i < range.firstIndex + range.indexCount; ++i) {
            const auto& p = data.vertices[data.indices[i]].position;
            visit(part.local.TransformPoint({p[0], p[1], p[2]}));
        }
    }
}

struct Bounds {
    Vector3 min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vector3 max{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
};

inline Bounds BoundsOf(const std::vector<ModelPart>& parts) {
    Bounds b;
    EachVertex(parts, [&](Vector3 p) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
    });
    return b;
}

// The inside of the ring parts around the model's Y axis: the nearest any ring vertex comes to it.
inline float RingInnerRadius(const std::vector<ModelPart>& parts) {
    std::vector<ModelPart> rings;
    for (const ModelPart& part : parts)
        if (part.shape == UnitShape::Ring) rings.push_back(part);
    float inner = std::numeric_limits<float>::max();
    EachVertex(rings, [&](Vector3 p) { inner = std::min(inner, std::sqrt(p.x * p.x + p.z * p.z)); });
    return rings.empty() ? 0 : inner;
}

}  // namespace model_measure
