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
    bool banded = false;   // bands of the colour and white along the texture's V (kerbs), one per unit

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

// The light of the layout it sits on: a sky from the horizon's colour up to the top's, ambient light
// from the sky above and the ground below, the key light's colour, and the distance over which things
// fade into the horizon. The renderer uses the first one active; with none it clears to the camera's
// background colour under a plain grey ambient.
class Environment final : public Component {
public:
    Color SkyTop() const { return _skyTop; }
    Color Horizon() const { return _horizon; }
    Color AmbientSky() const { return _ambientSky; }
    Color AmbientGround() const { return _ambientGround; }
    Color LightColor() const { return _lightColor; }
    float FogStart() const { return _fogStart; }
    float FogEnd() const { return _fogEnd; }

    static void Reflect(Fields<Environment>& fields);

private:
    Color _skyTop{0.3f, 0.55f, 0.9f, 1};
    Color _horizon{0.75f, 0.87f, 0.97f, 1};
    Color _ambientSky{0.5f, 0.55f, 0.62f, 1};
    Color _ambientGround{0.3f, 0.28f, 0.25f, 1};
    Color _lightColor{0.7f, 0.68f, 0.62f, 1};
    float _fogStart = 80;
    float _fogEnd = 260;
};

void RegisterGraphicsComponents();

}  // namespace engine
