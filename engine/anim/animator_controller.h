// An animator controller as playback uses it: states with their clips, transitions, triggers and bools,
// and the links worked out once from them. animator_controller_file.h reads one from its file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/curves.h"

namespace engine {

// ---------------------------------------------------------------- controller data

struct AnimationEvent {
    float time = 0;  // seconds into the clip
    std::string function;
};

struct AnimationClip {
    std::string name;
    float length = 1;  // seconds, above zero
    bool loop = false;
    std::vector<AnimationEvent> events;  // sorted by time
    std::vector<AnimationCurve> curves;
};

struct AnimatorState {
    std::string name;
    AnimationClip clip;
    float speed = 1;  // not negative
};

struct AnimatorBoolCondition {
    int parameter = -1;  // index into AnimatorController::bools
    bool value = true;
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;  // state index, or kAnyState
    int to = 0;
    int trigger = -1;        // index into AnimatorController::triggers, or -1
    float exitTime = -1;     // normalised time, or below zero for none
    bool toSelf = true;      // an any-state transition may re-enter the state it leaves
    std::vector<AnimatorBoolCondition> bools;

    bool HasExitTime() const { return exitTime >= 0; }
};

// What playback looks up in one state every frame, worked out once from the states and transitions.
struct AnimatorStateLinks {
    struct Candidate {
        int transition = 0;  // index into AnimatorController::transitions
        int trigger = -1;    // the transition's, so that most are turned down without looking further
        // Seconds into this state's clip from which its exitTime allows it; minus infinity without one.
        double exitPoint = 0;
    };
    // The transitions that may leave this state, in the order they are looked at: any-state ones first
    // (less those that may not re-enter this state), then the state's own, each group in file order.
    std::vector<Candidate> candidates;
    // The exit points inside this state's clip (its own and the any-state transitions'), rising.
    std::vector<double> exitPoints;
    // The curve targets this state's clip moves (pose curves aside), each once, in curve order.
    std::vector<int> curveTargets;
    // No events, no exit points, and every way out waits for a trigger: while none is pending, a frame
    // only moves the playhead on.
    bool quiet = false;
};

struct AnimatorController {
    std::string name;  // the file name, for messages
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<std::string> triggers;
    std::vector<std::string> bools;
    // The object paths the clips' curves animate, each once ("" is the animator's own object).
    std::vector<std::string> curveTargets;
    int defaultState = 0;
    // By state; LinkStates() fills it once states and transitions are in.
    std::vector<AnimatorStateLinks> links;

    // Index or -1.
    int FindState(std::string_view stateName) const;
    int FindTrigger(std::string_view triggerName) const;
    int FindBool(std::string_view boolName) const;
    void LinkStates();
};

}  // namespace engine
