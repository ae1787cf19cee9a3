// What the renderer draws, as scene data: a mesh renderer names a unit shape or a registered model and
// its material.
// The renderer reads these; game code only toggles them, tints them and scrolls texture offsets.
#pragma once

#include <span>

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/math.h"

namespace engine {

// The unit shapes, drawn as they are; a game's models take the values after them as it registers
// them by name (model_registry.h), and a scene file names either kind.
enum class MeshShape : int { Sphere, Box, Cylinder, Capsule, Ring, Plane };
inline constexpr int kUnitMeshShapeCount = 6;

std::span<const char* const> MeshShapeNames();

template <>
struct EnumNames<MeshShape> {
    static std::span<const char* const> Get() { return MeshShapeNames(); }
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
