// Fills a level layout with its loose balls, blocks and oil patches when the game manager first
// activates it, from the level's number (level_plan.h) and copies of the part templates the scene
// holds. A layout that carries no road, machine and basket of its own names a frame template, copied
// in first: so fifty levels share a few frames and the scene file stays small. A daily layout
// (`_daily`) is laid from the date whose daily level is asked for (today's when none is), with its
// `_level` deciding which pieces it may use.
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "game/levels/level_plan.h"

class LevelGenerator final : public engine::Component {
public:
    LevelShape Shape() const;
    // How many parts the layout was given; 0 until it is built.
    int PartsBuilt() const { return _partsBuilt; }

    static void Reflect(engine::Fields<LevelGenerator>& fields);

protected:
    void Awake() override;

private:
    engine::GameObject& Place(const engine::GameObject& part, float x, float z);
    void PlaceBlock(const PlannedBlock& block);
    void PlaceOil(const PlannedOil& oil);

    int _level = 1;
    bool _daily = false;
    float _difficulty = 0;
    float _runStart = 14;
    float _runEnd = 64;
    float _laneX = 3;
    float _roadHalfWidth = 6.5f;
    engine::Ref<engine::GameObject> _frame;
    engine::Ref<engine::GameObject> _ball;
    engine::Ref<engine::GameObject> _block;
    engine::Ref<engine::GameObject> _oil;
    int _partsBuilt = 0;
};
