/*
 * Plants rows of trees and a line of bushes as child objects when the component awakes. Awake
 * creates one container, and the two planters fill it by stepping along Z from the start of a
 * range to its end. Positions and sizes come from generators seeded with _seed, so the same fields
 * give the same scenery, and adding, dropping or reordering a draw changes what is planted after
 * it.
 */
#include "game/art/roadside_scenery.h"

#include <algorithm>
#include <string>

#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/graphics/graphics.h"

using engine::Color;
using engine::Fields;
using engine::GameObject;
using engine::MeshRenderer;
using engine::MeshShape;
using engine::Random;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using engine::World;
using engine::Quaternion;

namespace roadside_parts {

// A step below this would plant without end on a bad field.
constexpr float kMinStep = 0.5f;

// A range field holds its low end in x and its high end in y.
float Between(Random& random, Vector2 range) { return random.Range(range.x, range.y); }

void AddShape(GameObject& object, MeshShape shape, Color color) {
    auto& mesh = object.AddComponent<MeshRenderer>();
    mesh.Shape(shape);
    mesh.GetMaterial().color = color;
}

GameObject& AddPart(World& world, const std::string& name, Transform& parent, Vector3 position, Vector3 scale) {
    GameObject& part = world.CreateGameObject(name, &parent);
    part.GetTransform().LocalPosition(position);
    part.GetTransform().LocalScale(scale);
    return part;
}

}  // namespace roadside_parts

using namespace roadside_parts;

void RoadsideScenery::Reflect(Fields<RoadsideScenery>& fields) {
    fields.Add("_seed", &RoadsideScenery::_seed);
    fields.Add("_treeZ", &RoadsideScenery::_treeZ);
    fields.Add("_treeStep", &RoadsideScenery::_treeStep);
    fields.Add("_treeJitter", &RoadsideScenery::_treeJitter);
    fields.Add("_treeX", &RoadsideScenery::_treeX);
    fields.Add("_trunkHeight", &RoadsideScenery::_trunkHeight);
    fields.Add("_crownSize", &RoadsideScenery::_crownSize);
    fields.Add("_clearZ", &RoadsideScenery::_clearZ);
    fields.Add("_clearX", &RoadsideScenery::_clearX);
    fields.Add("_bushZ", &RoadsideScenery::_bushZ);
    fields.Add("_bushStep", &RoadsideScenery::_bushStep);
    fields.Add("_bushX", &RoadsideScenery::_bushX);
    fields.Add("_bushSize", &RoadsideScenery::_bushSize);
    fields.Add("_trunk", &RoadsideScenery::_trunk);
    fields.Add("_leaves", &RoadsideScenery::_leaves);
}

void RoadsideScenery::Awake() {
    // A container that is already there means the scenery was planted before, so a second set
    // isn't laid over it.
    for (const Transform* child : GetTransform().Children())
        if (child->GetGameObject().Name() == kPlantedName) return;
    Transform& planted = GetWorld().CreateGameObject(kPlantedName, &GetTransform()).GetTransform();
    PlantTrees(planted);
    PlantBushes(planted);
}

// Colours repeat in planting order: with three leaves, tree 4 takes entry 1. The fixed green also
// keeps the modulo from dividing by zero when the list is empty.
Color RoadsideScenery::Leaf(int index) const {
    if (_leaves.empty()) return {0.22f, 0.55f, 0.22f, 1};
    return _leaves[static_cast<std::size_t>(index) % _leaves.size()];
}

void RoadsideScenery::PlantTrees(Transform& planted) const {
    Random random(static_cast<std::uint32_t>(_seed));
    World& world = GetWorld();
    int count = 0;
    for (float z = _treeZ.x; z <= _treeZ.y;) {
        // One tree on each side per step, left first, both drawing from the same generator; the
        // jitter then moves each along Z by itself.
        for (const float side : {-1.0f, 1.0f}) {
            float x = side * Between(random, _treeX);
            const float tz = z + random.Range(-_treeJitter, _treeJitter);
            // Keeps a stretch on the right side open: a tree whose jittered Z falls inside _clearZ
            // is pushed out to _clearX. With _clearX at 12, x = 9 becomes 12 and x = 14 stays. It
            // comes after the draws and makes none, so changing the clear area leaves the other
            // trees alone.
            if (side > 0 && tz > _clearZ.x && tz < _clearZ.y && x < _clearX) x = _clearX;
            const float height = Between(random, _trunkHeight);
            const float crown = Between(random, _crownSize);
            GameObject& tree = AddPart(world, "Tree" + std::to_string(count), planted, {x, 0, tz}, {1, 1, 1});
            Transform& t = tree.GetTransform();
            // The cylinder is two units tall at scale 1, hence the halves: a trunk of height 3 has
            // scale 1.5 and centre 1.5, and so stands from 0 to 3.
            AddShape(AddPart(world, "Trunk", t, {0, height / 2, 0}, {0.4f, height / 2, 0.4f}), MeshShape::Cylinder,
                     _trunk);
            // The centre is raised by 0.38 of the crown's size: height 3 and crown 2 put it at
            // 3.76.
            AddShape(AddPart(world, "Crown", t, {0, height + crown * 0.38f, 0}, {crown, crown * 0.9f, crown}),
                     MeshShape::Sphere, Leaf(count));
            ++count;
        }
        // The floor applies to the drawn step, so a draw of 0.2 or below zero still advances by
        // 0.5 and the loop ends.
        z += std::max(Between(random, _treeStep), kMinStep);
    }
}

void RoadsideScenery::PlantBushes(Transform& planted) const {
    // A generator apart from the trees', so that moving the tree rows leaves the bushes where they are.
    Random random(static_cast<std::uint32_t>(_seed) ^ 0x9e3779b9u);
    World& world = GetWorld();
    int count = 0;
    for (float z = _bushZ.x; z <= _bushZ.y;) {
        // Drawn into a local because the position and all three scales below depend on it.
        const float size = Between(random, _bushSize);
        // X is used as drawn, without the trees' mirroring, so the signs in _bushX decide the
        // side. A size of 1 gives a bush scaled 1.3 by 0.8 by 1, centred at 0.3.
        AddShape(AddPart(world, "Bush" + std::to_string(count), planted, {Between(random, _bushX), size * 0.3f, z},
                         {size * 1.3f, size * 0.8f, size}),
                 MeshShape::Sphere, Leaf(count));
        ++count;
        z += std::max(Between(random, _bushStep), kMinStep);
    }
}

