// What the renderer draws, as scene data: a mesh renderer names a generated shape and its material.
// The renderer reads these; game code only toggles them, tints them and scrolls texture offsets.
#pragma once

#include <array>
#include <span>

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/math.h"

namespace engine {

// The unit shapes, then the game's models: each model is drawn as a few unit shapes composed by the
// renderer (engine/render/models.h), sized by the object's scale where its comment there says so.
enum class MeshShape {
    Sphere, Box, Cylinder, Capsule, Ring, Plane, Basketball, Character,
    Hoop, Net, Backboard, BasketPole, VacuumMachine, Belt, Rack, OilPuddle, Barrier, HeldBall
};

template <>
struct EnumNames<MeshShape> {
    static std::span<const char* const> Get() {
        static constexpr std::array<const char*, 18> names{
            "Sphere", "Box",  "Cylinder",   "Capsule",       "Ring", "Plane", "Basketball", "Character", "Hoop",
            "Net",    "Backboard", "BasketPole", "VacuumMachine", "Belt", "Rack",  "OilPuddle",  "Barrier",   "HeldBall"};
        return names;
    }
};

// A material: a base colour and a texture offset (the road scrolls by moving it).
struct Material {
    Color color{1, 1, 1, 1};
    Vector2 textureOffset{0, 0};
    Vector2 textureScale{1, 1};
    bool striped = false;  // the road's lane stripes

    static void Reflect(Fields<Material>& fields);
};

// Enabled decides visibility; the transform gives pose and size (a unit shape scaled by it).
class MeshRenderer final : public Component {
public:
    MeshShape Shape() const { return _shape; }
    void Shape(MeshShape value) { _shape = value; }
    Material& GetMaterial() { return _material; }
    const Material& GetMaterial() const { return _material; }
    bool CastsShadow() const { return _castShadow; }

    static void Reflect(Fields<MeshRenderer>& fields);

private:
    MeshShape _shape = MeshShape::Box;
    Material _material;
    bool _castShadow = false;
};

void RegisterGraphicsComponents();

}  // namespace engine
