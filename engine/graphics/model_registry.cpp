/*
 * Keeps the process-wide table that turns shape names into MeshShape values and values into model
 * definitions. A value indexes the name list directly and, less the six unit shapes, the
 * definitions, so both lists grow together and nothing is removed. There is no lock, so a lookup
 * must not overlap a registration.
 */
#include "engine/graphics/model_registry.h"

#include <array>
#include <deque>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

// Same order as MeshShape's enumerators, since the position is the value.
constexpr std::array<const char*, kUnitMeshShapeCount> kUnitShapeNames = {"Sphere", "Box",  "Cylinder",
                                                                          "Capsule", "Ring", "Plane"};

struct Registry {
    std::deque<ModelDefinition> models;  // by value after the unit shapes; a deque keeps names in place
    std::vector<const char*> names{kUnitShapeNames.begin(), kUnitShapeNames.end()};
};

Registry& Models() {
    static Registry registry;
    return registry;
}

}  // namespace

MeshShape RegisterModel(ModelDefinition definition) {
    Registry& r = Models();
    MeshShape known{};
    if (FindMeshShape(definition.name, known)) {
        const int index = static_cast<int>(known) - kUnitMeshShapeCount;
        if (index < 0) {
            LogError("a model cannot take the unit shape's name \"" + definition.name + "\"");
            return known;
        }
        ModelDefinition& slot = r.models[static_cast<std::size_t>(index)];
        slot = std::move(definition);
        // Assigning can move the string's characters, so the stored pointer is taken afresh.
        r.names[static_cast<std::size_t>(known)] = slot.name.c_str();
        return known;
    }
    r.models.push_back(std::move(definition));
    r.names.push_back(r.models.back().name.c_str());
    // The first model gets 7 - 1 = 6, which ModelOf maps back to index 0.
    return static_cast<MeshShape>(r.names.size() - 1);
}

// The span views the vector itself: registering a further model may reallocate it and leave the
// span dangling.
std::span<const char* const> MeshShapeNames() { return Models().names; }

// On a miss `shape` is left as it was.
bool FindMeshShape(std::string_view name, MeshShape& shape) {
    const std::vector<const char*>& names = Models().names;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (name == names[i]) return shape = static_cast<MeshShape>(i), true;
    return false;
}

const ModelDefinition* ModelOf(MeshShape shape) {
    const int index = static_cast<int>(shape) - kUnitMeshShapeCount;
    const std::deque<ModelDefinition>& models = Models().models;
    return index >= 0 && static_cast<std::size_t>(index) < models.size() ? &models[static_cast<std::size_t>(index)]
                                                                          : nullptr;
}

// Pose and scale are taken once here, while ShownOf reads its transform at each call. The renderer
// is held by reference and must outlive this object.
PlainModelInput::PlainModelInput(const MeshRenderer& renderer)
    : _renderer(renderer), _shown(ShownOf(renderer.GetTransform())), _scale(renderer.GetTransform().LossyScale()) {}

render::Mat4 PlainModelInput::ShownOf(const Transform& transform) const {
    return render::Mat4::Pose(transform.Position(), transform.Rotation(), transform.LossyScale());
}

}  // namespace engine
