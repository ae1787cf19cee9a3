// A world with one animated object whose receiver writes down every animation event it gets.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/anim.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "tests/support/log_capture.h"

namespace test_support {

// Writes "State:Function@normalisedTime" for each event; knows every function but "Unknown".
class EventJournal final : public engine::Component, public engine::AnimationEventReceiver {
public:
    bool OnAnimationEvent(std::string_view function) override {
        const engine::Animator* animator = GetComponent<engine::Animator>();
        char time[32];
        std::snprintf(time, sizeof time, "%g", static_cast<double>(animator->NormalizedTime()));
        // The line is complete before the handler below runs, so a handler that calls Play cannot
        // change the state or time written for this event.
        lines.push_back(animator->CurrentStateName() + ":" + std::string(function) + "@" + time);
        if (onEvent) onEvent(function);
        return function != "Unknown";
    }
    std::vector<std::string> lines;
    std::function<void(std::string_view)> onEvent;
};

class AnimatorWorld : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    AnimatorWorld() : object(world.CreateGameObject("Hero")) {
        animator = &object.AddComponent<engine::Animator>();
        animator->Controller("sample.json");
        journal = &object.AddComponent<EventJournal>();
    }
    void Run(float seconds, float frame = kFrame) {
        // Rounds to the nearest whole number of frames, so the time run can differ from the time
        // asked for: 2 s in frames of 0.3 s is 6.67 frames, which becomes 7 frames or 2.1 s.
        for (int i = 0, n = static_cast<int>(seconds / frame + 0.5f); i < n; ++i) world.Frame(frame);
    }
    std::vector<std::string> TakeEvents() { return std::exchange(journal->lines, {}); }

    // Declaration order matters: the capture is in place before the world exists and outlives it,
    // and object is initialised from world, so world must be declared ahead of it.
    LogCapture log;
    engine::World world;
    engine::GameObject& object;
    engine::Animator* animator;
    EventJournal* journal;
};

}  // namespace test_support
