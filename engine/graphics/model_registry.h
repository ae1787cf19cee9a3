// The models a game draws, registered by name at start-up: each a builder that composes unit shapes
// from the object showing it (model.h). A MeshRenderer's `_shape` names a unit shape or a registered
// model; the engine draws the unit shapes itself and hands the rest to their builders. A registered
// model keeps its MeshShape for the process's life; registering a name again replaces its definition
// under the same value (a second runtime in one process registers again). Registration is the main
// thread's, before the scenes that name the models are read.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "engine/graphics/graphics.h"
#include "engine/graphics/model.h"

namespace engine {

using ModelBuilder = std::function<void(const render::ModelInput& input, render::PartSink& sink)>;

struct ModelDefinition {
    std::string name;
    ModelBuilder build;
    render::ModelPlacement placement = render::ModelPlacement::Shown;
    // The view test (Shown and World models): a sphere around `viewCentre` (in the object's frame)
    // of `viewRadius` times the object's largest scale.
    Vector3 viewCentre;
    float viewRadius = 3;
    // Its contact shadow starts at its origin (a figure standing on it), not under its middle.
    bool standsOnOrigin = false;
};

MeshShape RegisterModel(ModelDefinition definition);
// The unit shapes' names first, then the models' in the order registered.
std::span<const char* const> MeshShapeNames();
// The shape of that name, or false when none has it.
bool FindMeshShape(std::string_view name, MeshShape& shape);
// The model's definition; nullptr for a unit shape or an unregistered value.
const ModelDefinition* ModelOf(MeshShape shape);

// A builder's input from the plain scene pose (no animator curve offsets): for tools and tests that
// build a model as the renderer would without drawing it.
class PlainModelInput final : public render::ModelInput {
public:
    explicit PlainModelInput(const MeshRenderer& renderer);
    const MeshRenderer& Renderer() const override { return _renderer; }
    const render::Mat4& Shown() const override { return _shown; }
    render::Mat4 ShownOf(const Transform& transform) const override;
    Vector3 Scale() const override { return _scale; }

private:
    const MeshRenderer& _renderer;
    render::Mat4 _shown;
    Vector3 _scale;
};

}  // namespace engine
