// Trees and bushes along the road, grown from a seed when the component wakes instead of stored one by
// one in the scene. They are for the eye only: mesh renderers without colliders, casting no shadow, and
// drawn from a generator of their own, so growing them never moves the world's shared random sequence.
//
// Its object is the land's origin (the road runs along +Z at X 0, the land's top at local Y 0). Trees
// stand in two rows, one each side, about every treeStep along Z; bushes line the left edge. Beside the
// band (Z within clearZ on the right) no tree stands nearer the road than clearX.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/math.h"

class RoadsideScenery final : public engine::Component {
public:
    // The object under which the trees and bushes are grown.
    static constexpr const char* kPlantedName = "Planted";

    static void Reflect(engine::Fields<RoadsideScenery>& fields);

protected:
    // Grows the plants once: a copy of an object that already grew them brings its own copies along, so
    // it grows none.
    void Awake() override;

private:
    void PlantTrees(engine::Transform& planted) const;
    void PlantBushes(engine::Transform& planted) const;
    // The index-th leaf colour, in turn; a plain green with none given.
    engine::Color Leaf(int index) const;

    int _seed = 1;
    engine::Vector2 _treeZ{4, 100};         // first and last row along Z
    engine::Vector2 _treeStep{13, 18};      // Z from one row to the next
    float _treeJitter = 3;          // each tree off its row along Z, either way
    engine::Vector2 _treeX{10.5f, 17};      // distance from the road's middle, either side
    engine::Vector2 _trunkHeight{1.6f, 2.6f};
    engine::Vector2 _crownSize{2.2f, 3.2f};
    engine::Vector2 _clearZ{0, 0};          // beside the band on the right, trees keep clearX away
    float _clearX = 12.5f;
    engine::Vector2 _bushZ{10, 100};
    engine::Vector2 _bushStep{9, 14};
    engine::Vector2 _bushX{-7.5f, -6.2f};   // left of the road
    engine::Vector2 _bushSize{1.0f, 1.6f};
    engine::Color _trunk{0.45f, 0.3f, 0.18f, 1};
    std::vector<engine::Color> _leaves{{0.22f, 0.55f, 0.22f, 1}};  // taken in turn, tree by tree and bush by bush
};

