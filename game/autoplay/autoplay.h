// A computer player for headless runs. Before each frame it looks at the game the way a player looks at
// the screen and moves one finger: it taps the start button, steers the stack towards loose balls and
// around obstacles, holds and releases at the basket, taps through the finale and taps "next level".
//
//   Autoplay autoplay({.skill = 0.8f, .seed = seed});
//   options.beforeFrame = [&](engine::World& world) { autoplay.BeforeFrame(world); };
//
// Skill (0..1) is the share of releases aimed at the bar's target (the others let go wherever the fill
// happens to be, as a player who does not watch the marker), how far ahead the steering looks, how
// often and how well it aims the column, and how fast the finale taps come. Every choice comes from its own generator seeded from `seed`, so a run
// is repeatable and the game's shared generator is left alone.
//
// With `buys`, on each start screen it first buys the cheapest look it can afford, tapping through the
// locker as a player would (open it, the look's tab, its tile, "Buy", "Close"), and wears it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/physics/colliders.h"
#include "engine/core/world.h"
#include "game/autoplay/finger.h"
#include "game/autoplay/scene_watch.h"
#include "game/locker/locker_catalog.h"

class StackObject;
class PlayerViewController;

struct AutoplaySettings {
    float skill = 0.8f;
    std::uint32_t seed = 0;
    bool buys = false;
};

class Autoplay {
public:
    explicit Autoplay(AutoplaySettings settings);

    // Decides this frame's touch and writes it into the world's input.
    void BeforeFrame(engine::World& world);

private:
    struct Box {
        float minX, maxX, minZ, maxZ;
    };
    struct Weighed {
        float x, weight;  // a ball ahead: its X and what reaching it adds to a candidate's score
    };
    struct Span {
        float minX, maxX, weight;  // an obstacle ahead, widened by the margin, and what hitting it costs
    };
    enum class ShotStep { Wait, Hold };

    void StartScene();
    void CollectLevel(engine::World& world);
    // A tap on the live, visible button bound to `handler`, at most one every half second.
    void TapButton(engine::World& world, std::string_view handler);
    // True while it is busy in the locker (the start button waits).
    bool Shop(engine::World& world);
    void Play(engine::World& world);
    void Steer(engine::World& world);
    float ChooseLeadX(float runnerZ, float leadX, float clampMin, float clampMax);
    void Shoot(engine::World& world, PlayerViewController& player);
    void TapFinale(engine::World& world);
    engine::Vector2 ScreenCentre(const engine::World& world) const;

    AutoplaySettings _settings;
    engine::Random _random;
    engine::Random _steering;  // the steering's own, so that how it steers leaves the shots' draws alone
    Finger _finger;
    SceneWatch _scene;
    float _now = 0;  // seconds since the scene was loaded

    bool _collected = false;
    std::vector<engine::Ref<StackObject>> _balls;
    std::vector<engine::Ref<engine::BoxCollider>> _obstacles;
    std::vector<float> _stopLines;  // world Z where the run stops: basket areas, finale lines
    std::vector<Weighed> _ballsAhead;  // ChooseLeadX's scratch, reused
    std::vector<Span> _obstaclesAhead;

    // The locker's tile buttons by index, named once.
    std::array<std::string, kMostLooksPerList> _tileHandlers;
    const LockerItem* _buying = nullptr;  // the look being bought on this start screen
    int _shopTaps = 0;
    bool _shopped = false;  // done with the locker on this start screen

    float _nextButtonTap = 0;
    float _targetX = 0;
    int _framesToRethink = 0;

    ShotStep _shotStep = ShotStep::Wait;
    bool _aimed = true;
    float _carelessAt = 0;  // the fill a release that is not aimed lets go at
    float _lastRelease = -1;
    bool _inShootingPhase = false;
    float _phaseStart = 0;

    float _nextTap = 0;
    float _endedAt = -1;
};
