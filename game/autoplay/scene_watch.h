// Tells when the world has built its scene again: the time since the level was loaded starts over.
#pragma once

#include "engine/core/world.h"

class SceneWatch {
public:
    // True on the first call and on the first call after every scene load.
    bool NewScene(const engine::World& world) {
        const float sinceLoad = world.TimeSinceLevelLoad();
        const bool fresh = !_seen || sinceLoad < _lastSinceLoad;
        _seen = true;
        _lastSinceLoad = sinceLoad;
        return fresh;
    }

private:
    bool _seen = false;
    float _lastSinceLoad = 0;
};
