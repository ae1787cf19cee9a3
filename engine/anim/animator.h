// Animators: state machines read from controller files (content/anim/*.json, see
// animator_controller_file.h), advanced once per frame in the animators phase, that send animation
// events by name to the receivers on their object.
//
// Playback rules:
// - A state's playhead counts seconds since it was entered (times the state's and the animator's speed).
//   NormalizedTime() is that over the clip length and keeps growing: 2.25 is a quarter into the third
//   loop. A clip that does not loop holds its last pose past 1.
// - A transition is ready when all its conditions hold: its trigger is pending, the normalised time has
//   reached its exitTime, its bools match. Any-state transitions are looked at first, then the current
//   state's, each group in file order; the first ready one is taken at once (no blending), and the
//   target starts at time 0. Taking a transition consumes its trigger and only that one. An exitTime
//   counts from the state's entry, once: a loop with exitTime 0.5 may leave half way through its first
//   pass, or at any later moment its other conditions hold. An any-state transition with "toSelf": false
//   does not fire while its target is the current state, and its trigger stays pending.
// - Transitions are looked at when the frame's advance begins, right after each transition, and when the
//   playhead reaches an exitTime inside the frame, so a long frame walks through a chain of states with
//   the time each really plays. At most kMaxTransitionsPerFrame are taken per frame (guards a cycle of
//   instant transitions).
// - An event fires when the playhead passes its time: positions in (before, after] of the frame's
//   advance, including the start position when the state was just entered or jumped to with Play. Each
//   loop pass fires the clip's events again; a state left at the moment it is entered fires none. A
//   receiver that calls Play (or disables the animator) ends the frame's advance there.
// - A disabled animator (or one on an inactive object) is frozen: no time, no transitions, no events.
//   Its state and pending triggers stay as they were, and so do the offsets its curves last gave.
// - After each advance the current clip's curves give their offsets at ClipTime() (see curves.h for
//   what each property does), sampled when drawing first reads them. Objects the clip has no curve for
//   get no offset; a path that names no object is logged once, as the advance ends.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"

namespace engine {

class World;

namespace detail {
class AnimatorSystem;
}

// ---------------------------------------------------------------- events

// Implemented by components that take animation events (a component may also derive from Component).
// Every receiver on the animator's object gets each event, enabled or not, in component order; the return
// value says whether it knew the function. An event no receiver knows is logged once per animator.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual bool OnAnimationEvent(std::string_view function) = 0;
};

// ---------------------------------------------------------------- the component

struct AnimatedOffsetEntry;

class Animator final : public Component {
public:
    static constexpr int kMaxTransitionsPerFrame = 16;

    // The controller file under content/anim; setting it loads the controller and enters its default state.
    const std::string& Controller() const { return _controller; }
    void Controller(std::string_view fileName);
    // The controller in use, or nullptr when none is set or it failed to load.
    const AnimatorController* ControllerData() const { return _data.get(); }

    // Pending until a transition consumes it; an unknown name is ignored (and logged once).
    void SetTrigger(std::string_view triggerName);
    void ResetTrigger(std::string_view triggerName);
    bool IsTriggerSet(std::string_view triggerName) const;
    void SetBool(std::string_view boolName, bool value);
    bool GetBool(std::string_view boolName) const;

    // Jumps to a state at once, at a normalised time; there is one layer, so `layer` is -1 or 0.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);

    // Empty when there is no controller.
    const std::string& CurrentStateName() const;
    bool IsInState(std::string_view stateName) const;
    int CurrentStateIndex() const { return _state; }
    float NormalizedTime() const;
    // Seconds into the clip for posing: wrapped for a loop, held at the end otherwise.
    float ClipTime() const;
    const AnimationClip* CurrentClip() const;

    // "ui" makes SetTrigger write ui_trigger lines to the trace (the canvas's animator), else anim_trigger.
    const std::string& TraceAs() const { return _traceAs; }
    void TraceAs(std::string_view value) { _traceAs = value; }

    // The current clip's value for a joint of a drawn figure; false when the clip has no curve for it
    // (the joint then stays at rest).
    bool PoseValue(PoseChannel channel, float& value) const;
    bool HasPose() const {
        SampleShown();
        return _poseMask != 0;
    }

    float Speed() const { return _speed; }
    void Speed(float value) { _speed = value < 0 ? 0 : value; }

    // Called by the animators phase; public for tools that step an animator by hand. What the curves
    // show is the clip at the playhead the advance left, sampled when something first reads it.
    void Advance(float deltaTime);
    // Appends the offsets the curves give the objects they animate as of the last advance.
    void CollectOffsets(std::vector<AnimatedOffsetEntry>& out) const;
    std::size_t CurveTargetCount() const { return _bindings.size(); }

    static void Reflect(Fields<Animator>& fields);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    friend class detail::AnimatorSystem;

    struct CurveBinding {
        Ref<Transform> target;
        bool missing = false;  // the path names no object (logged once)
        // Sampled on first read after an advance (see SampleShown).
        mutable bool animated = false;  // some curve of the shown clip drives it
        mutable AnimatedOffset offset;
    };

    bool EnsureLoaded();
    void AdvanceNow(float deltaTime, const World& world);
    void Step(float deltaTime);
    // Finds the objects the current clip's curves move, as the advance ends: a path is looked up (and
    // a missing one logged) at the frame it would be drawn. Once done for a state, bindings change only
    // when objects are destroyed, made or moved, all of which change the world's hierarchy version.
    void BindTargets(const World& world);
    void SampleShown() const;
    // Whether some object this animator shows an offset on outlives a destroy now under way.
    bool ShowsOnSurvivors() const;
    void ForgetShown();
    Transform* BindingTarget(std::size_t index);
    // Loaded, else logs (once) why `operation` is ignored.
    bool Usable(std::string_view operation, std::string_view name);
    void Enter(int state, double time);
    bool TransitionReady(const AnimatorStateLinks::Candidate& candidate) const;
    bool FollowTransitions(int& taken);
    // True when the frame can only move the playhead on (see AnimatorStateLinks::quiet).
    bool QuietFrame(const AnimatorStateLinks& links) const;
    double NextExitPoint() const;
    // Sends the events in (from, to] (and at `from` just after an entry); false when a receiver jumped
    // the animator or disabled it, which ends this frame's advance.
    bool FireEvents(double from, double to);
    void Deliver(const AnimationEvent& event);
    void WarnOnce(std::string_view what, std::string_view name);

    std::string _controller;
    std::string _traceAs;  // "ui": triggers go to the trace as ui_trigger

    std::shared_ptr<const AnimatorController> _data;
    bool _loadTried = false;
    int _state = -1;
    double _time = 0;  // seconds of the current state's playback
    bool _atEntry = false;
    std::uint32_t _jumps = 0;  // grows with every Play and entry, so a receiver's jump ends the advance
    float _speed = 1;
    std::vector<char> _triggers;
    std::vector<char> _bools;
    std::vector<std::string> _warned;
    std::vector<AnimationEventReceiver*> _receivers;  // scratch, reused
    std::vector<CurveBinding> _bindings;  // by controller curve target
    int _boundState = -1;                 // the state BindTargets last ran for, and at which version
    std::uint64_t _boundVersion = 0;
    // The state and playhead the last advance left, which the curves show: a Play or a frozen
    // animator changes nothing drawn until the next advance.
    int _shownState = -1;  // none before the first advance
    double _shownTime = 0;
    bool _shownActive = false;  // the object was active as the last animators phase ended
    std::uint32_t _shownVersion = 1;
    mutable std::uint32_t _sampledVersion = 0;
    mutable std::array<float, kPoseChannelCount> _pose{};
    mutable std::uint32_t _poseMask = 0;  // bit per PoseChannel the shown clip drives
};

// ---------------------------------------------------------------- offsets for drawing

struct AnimatedOffsetEntry {
    const Transform* target = nullptr;  // compared only; `alive` says whether it still exists
    Ref<Transform> alive;
    AnimatedOffset offset;
};

// The offsets the animators phase gave objects this frame, for whatever draws the scene; kept sorted by
// object so that a renderer can ask for each object it draws and its parents. A world's set is gathered
// from its animators when first read after the phase (only drawing and tools read it); an object gone
// by then is left out.
class AnimatedOffsets {
public:
    // The offset drawn on `transform`, or nullptr when it has none.
    const AnimatedOffset* Find(const Transform& transform) const;
    bool Empty() const { return Gathered().empty(); }

    // Replaces the set with `entries` (sorted and merged here), and empties those.
    void Rebuild(std::vector<AnimatedOffsetEntry>& entries);
    void Reserve(std::size_t count) { _entries.reserve(count); }
    const std::vector<AnimatedOffsetEntry>& Entries() const { return Gathered(); }

private:
    friend class detail::AnimatorSystem;

    const std::vector<AnimatedOffsetEntry>& Gathered() const;
    // Sorts `entries` by object into `into`, merging two on one object; empties `entries`.
    static void Merge(std::vector<AnimatedOffsetEntry>& entries, std::vector<AnimatedOffsetEntry>& into);

    // Set by the world's animators phase, whose animators the set is gathered from when stale.
    detail::AnimatorSystem* _source = nullptr;
    mutable bool _stale = false;
    mutable std::vector<AnimatedOffsetEntry> _entries;
};

// The world's offsets, or nullptr when it has no animators phase.
const AnimatedOffsets* AnimatedOffsetsOf(const World& world);

// ---------------------------------------------------------------- installation

// Adds the animators phase to a world (once). An animator waking in a world without it adds it itself;
// calling this at set-up only fixes the moment.
void InstallAnimators(World& world);
void RegisterAnimComponents();

}  // namespace engine
