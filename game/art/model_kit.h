// What the game's models share: their metal colours and a few ways to place a unit shape.
#pragma once

#include "engine/graphics/model.h"

// A model's size and look as the renderer hands them over: the object's shown scale, its material's
// colour and texture offset, and the net's give.
struct SizedModelInput {
    engine::Vector3 scale{1, 1, 1};
    engine::Color color{1, 1, 1, 1};  // the material's colour
    engine::Vector2 textureOffset;    // the belt's scroll
    engine::Vector3 sway;             // the net's give (NetSway::Offset)
};

namespace model_kit {

inline constexpr engine::Color kWhite{1, 1, 1, 1};
inline constexpr engine::Color kSteel{0.36f, 0.39f, 0.46f, 1};
inline constexpr engine::Color kDarkSteel{0.2f, 0.22f, 0.26f, 1};
inline constexpr engine::Color kPipe{0.78f, 0.8f, 0.84f, 1};
inline constexpr engine::Color kHole{0.04f, 0.04f, 0.05f, 1};
inline constexpr engine::Color kLineRed{0.9f, 0.28f, 0.1f, 1};

inline void Add(engine::render::PartSink& sink, const engine::render::Mat4& local, engine::render::UnitShape shape,
                engine::Color color) {
    sink.Add({local, shape, color});
}

// A cylinder of `diameter` whose axis runs along Y, `height` tall.
inline engine::render::Mat4 CylinderAt(engine::Vector3 centre, float diameter, float height) {
    return engine::render::Mat4::Translation(centre) * engine::render::Mat4::Scale({diameter, height * 0.5f, diameter});
}

}  // namespace model_kit
