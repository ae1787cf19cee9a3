/*
 * Plays clips through a controller's state machine and turns the result into offsets for drawing.
 * Triggers and bools set by game code wait until Step, which follows transitions, moves the
 * playhead and fires events; AdvanceNow then binds curve targets and records the state and time as
 * shown. Curves are sampled only when PoseValue or CollectOffsets asks, and comparing
 * _sampledVersion with _shownVersion tells whether the last sample still holds. AnimatedOffsets
 * keeps the collected offsets sorted by transform address for lookup. Swapping the controller or
 * stepping by hand settles the system first, before the data behind the shown frame changes.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/anim.h"
#include "engine/anim/animator_system.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"

namespace engine {
namespace {

// Seconds into the clip for posing at a playhead: wrapped for a loop, held at the end otherwise.
float ClipTimeAt(const AnimationClip& clip, double time) {
    // With a 2 s clip and a playhead of 5 s, a loop poses at 1 s and a clip played once stays at 2
    // s. A loop at exactly 4 s is back at 0.
    return static_cast<float>(clip.loop ? std::fmod(time, static_cast<double>(clip.length)) : std::min(time, static_cast<double>(clip.length)));
}

}  // namespace

void Animator::Reflect(Fields<Animator>& fields) {
    fields.Add("_controller", &Animator::_controller);
    fields.Add("_traceAs", &Animator::_traceAs);
}

void Animator::Awake() {
    if (!_traceAs.empty() && _traceAs != "ui")
        LogWarning("Animator on " + GetGameObject().Path() + ": _traceAs \"" + _traceAs + "\" is not \"ui\"; traced as anim_trigger");
    // Deliver reuses this vector, so up to four receivers cost no allocation while events fire.
    _receivers.reserve(4);
    EnsureLoaded();
    detail::AnimatorSystem::Of(GetWorld()).Add(*this);
}

void Animator::OnDestroy() {
    if (auto* system = GetWorld().GetSystem<detail::AnimatorSystem>()) system->Remove(*this);
}

void Animator::Controller(std::string_view fileName) {
    // This frame is still drawn with the old controller's offsets.
    if (auto* system = GetWorld().GetSystem<detail::AnimatorSystem>()) system->Settle();
    // Must come before the data goes: the shown state is an index into the old controller's states
    // and would pick an unrelated clip in the new one.
    ForgetShown();
    _controller = fileName;
    _data.reset();
    // Without this, EnsureLoaded would refuse the new file whenever the earlier one had been
    // tried.
    _loadTried = false;
    _state = -1;
    _warned.clear();
    _bindings.clear();
    _poseMask = 0;
    EnsureLoaded();
}

// Loads on first need, which may be a SetTrigger or Play before Awake; Awake's own call then finds
// the data there and leaves the state and parameters alone. A failed file is neither read nor
// reported again until Controller() names another.
bool Animator::EnsureLoaded() {
    if (_data) return true;
    if (_loadTried || _controller.empty()) return false;
    _loadTried = true;
    AnimatorControllerLoad load = LoadAnimatorController(_controller);
    if (!load.Ok()) {
        LogError("Animator on " + GetGameObject().Path() + ": " + load.error);
        return false;
    }
    _data = std::move(load.controller);
    // Parameters, bindings and curve targets are addressed by index, so these arrays must match
    // the loaded controller's lists in size.
    _triggers.assign(_data->triggers.size(), 0);
    _bools.assign(_data->bools.size(), 0);
    _bindings.assign(_data->curveTargets.size(), CurveBinding{});
    _poseMask = 0;
    Enter(_data->defaultState, 0);
    return true;
}

bool Animator::Usable(std::string_view operation, std::string_view name) {
    if (EnsureLoaded()) return true;
    // A controller that failed to load was reported when it was read.
    if (_controller.empty()) WarnOnce(std::string(operation) + " without a _controller:", name);
    return false;
}

void Animator::WarnOnce(std::string_view what, std::string_view name) {
    // Matched piecewise: a call repeated every frame must not build a string each time.
    for (const std::string& key : _warned)
        if (key.size() == what.size() + 1 + name.size() && key.starts_with(what) && key[what.size()] == ':' && key.ends_with(name))
            return;
    // A key reads like "SetBool: no bool named:Run". The size test above makes the prefix, the
    // colon and the suffix cover the whole key, so a longer name with the same ending does not
    // match.
    _warned.push_back(std::string(what) + ":" + std::string(name));
    LogWarning("Animator on " + GetGameObject().Path() + " (" + _controller + "): " + std::string(what) + " \"" +
               std::string(name) + "\"");
}

// ---------------------------------------------------------------- parameters

void Animator::SetTrigger(std::string_view triggerName) {
    // Traced before any check, so a trigger that the controller lacks still shows up in the trace.
    if (Trace::Enabled()) {
        if (_traceAs == "ui") Trace::Event("ui_trigger").Field("name", triggerName);
        else Trace::Event("anim_trigger").Field("object", GetGameObject().Name()).Field("name", triggerName);
    }
    if (!Usable("SetTrigger", triggerName)) return;
    int index = _data->FindTrigger(triggerName);
    if (index < 0) return WarnOnce("SetTrigger: no trigger named", triggerName);
    // A flag, not a count: setting it twice before a step is the same as once. It stays up until a
    // transition spends it or ResetTrigger clears it.
    _triggers[static_cast<std::size_t>(index)] = 1;
}

void Animator::ResetTrigger(std::string_view triggerName) {
    if (!Usable("ResetTrigger", triggerName)) return;
    int index = _data->FindTrigger(triggerName);
    if (index < 0) return WarnOnce("ResetTrigger: no trigger named", triggerName);
    _triggers[static_cast<std::size_t>(index)] = 0;
}

bool Animator::IsTriggerSet(std::string_view triggerName) const {
    if (!_data) return false;
    int index = _data->FindTrigger(triggerName);
    return index >= 0 && _triggers[static_cast<std::size_t>(index)] != 0;
}

void Animator::SetBool(std::string_view boolName, bool value) {
    if (!Usable("SetBool", boolName)) return;
    int index = _data->FindBool(boolName);
    if (index < 0) return WarnOnce("SetBool: no bool named", boolName);
    _bools[static_cast<std::size_t>(index)] = value ? 1 : 0;
}

bool Animator::GetBool(std::string_view boolName) const {
    if (!_data) return false;
    int index = _data->FindBool(boolName);
    return index >= 0 && _bools[static_cast<std::size_t>(index)] != 0;
}

// ---------------------------------------------------------------- state

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (layer != -1 && layer != 0) return WarnOnce("Play: there is only layer 0, not layer", std::to_string(layer));
    if (!Usable("Play", stateName)) return;
    int state = _data->FindState(stateName);
    if (state < 0) return WarnOnce("Play: no state named", stateName);
    // Negative, NaN and infinite starts all become 0. Otherwise 0.5 on a 2 s clip enters at 1 s.
    double t = std::isfinite(normalizedTime) && normalizedTime > 0 ? normalizedTime : 0.0;
    Enter(state, t * _data->states[static_cast<std::size_t>(state)].clip.length);
}

// Sets the playhead only; transitions and events wait for the stepping code, and drawing keeps the
// shown state until AdvanceNow records a new one. _atEntry lets an event exactly at the start time
// fire, and _jumps lets FireEvents notice that a receiver changed state, even to the same one.
void Animator::Enter(int state, double time) {
    _state = state;
    _time = time;
    _atEntry = true;
    ++_jumps;
}

const std::string& Animator::CurrentStateName() const {
    static const std::string none;
    return _data && _state >= 0 ? _data->states[static_cast<std::size_t>(_state)].name : none;
}

bool Animator::IsInState(std::string_view stateName) const { return _data && _state >= 0 && CurrentStateName() == stateName; }

const AnimationClip* Animator::CurrentClip() const {
    return _data && _state >= 0 ? &_data->states[static_cast<std::size_t>(_state)].clip : nullptr;
}

float Animator::NormalizedTime() const {
    const AnimationClip* clip = CurrentClip();
    // The playhead is not wrapped or clamped, so this passes 1: 2.5 is halfway through a loop's
    // third pass.
    return clip ? static_cast<float>(_time / clip->length) : 0.0f;
}

float Animator::ClipTime() const {
    const AnimationClip* clip = CurrentClip();
    return clip ? ClipTimeAt(*clip, _time) : 0.0f;
}

// ---------------------------------------------------------------- playback

bool Animator::TransitionReady(const AnimatorStateLinks::Candidate& candidate) const {
    if (candidate.trigger >= 0 && !_triggers[static_cast<std::size_t>(candidate.trigger)]) return false;
    const AnimatorTransition& t = _data->transitions[static_cast<std::size_t>(candidate.transition)];
    if (_time < candidate.exitPoint) return false;
    for (const AnimatorBoolCondition& b : t.bools)
        if ((_bools[static_cast<std::size_t>(b.parameter)] != 0) != b.value) return false;
    return true;
}

// Takes ready transitions one after another until none is left; the first ready candidate in the
// list wins. States merely passed through fire no events, not even those at time 0, because events
// run only in Step.
bool Animator::FollowTransitions(int& taken) {
    bool any = false;
    while (true) {
        const AnimatorTransition* ready = nullptr;
        for (const AnimatorStateLinks::Candidate& candidate : _data->links[static_cast<std::size_t>(_state)].candidates)
            if (TransitionReady(candidate)) {
                ready = &_data->transitions[static_cast<std::size_t>(candidate.transition)];
                break;
            }
        if (!ready) return any;
        // `taken` is shared by all the calls of one Step, so the limit covers the whole frame. The
        // test precedes the trigger's reset, so a transition refused here keeps its trigger for
        // the next step.
        if (taken >= kMaxTransitionsPerFrame) {
            WarnOnce("a cycle of instant transitions; this frame stops in state", CurrentStateName());
            return any;
        }
        if (ready->trigger >= 0) _triggers[static_cast<std::size_t>(ready->trigger)] = 0;
        Enter(ready->to, 0);
        ++taken;
        any = true;
    }
}

// Returns the nearest point only if exitPoints is in ascending order. The comparison is strict so
// that a point just reached is not returned again, which would stop Step's loop from moving on.
double Animator::NextExitPoint() const {
    for (const double point : _data->links[static_cast<std::size_t>(_state)].exitPoints)
        if (point > _time) return point;
    return std::numeric_limits<double>::infinity();
}

void Animator::Advance(float deltaTime) {
    // Stepped by hand: what the last phase gathered is what this frame draws.
    World& world = GetWorld();
    if (auto* system = world.GetSystem<detail::AnimatorSystem>()) system->Settle();
    AdvanceNow(deltaTime, world);
}

// The order matters: Step may change the state, BindTargets needs the final one, and SampleShown
// later reads the bindings without looking any target up.
void Animator::AdvanceNow(float deltaTime, const World& world) {
    if (!_data || _state < 0) return;
    Step(deltaTime);
    BindTargets(world);
    _shownState = _state;
    _shownTime = _time;
    ++_shownVersion;
}

// Candidates' triggers are indexed unchecked, so a state may be marked quiet only if each of its
// candidates has a trigger.
bool Animator::QuietFrame(const AnimatorStateLinks& links) const {
    if (!links.quiet) return false;
    for (const AnimatorStateLinks::Candidate& candidate : links.candidates)
        if (_triggers[static_cast<std::size_t>(candidate.trigger)]) return false;
    return true;
}

void Animator::Step(float deltaTime) {
    double remaining = std::max(0.0, static_cast<double>(deltaTime) * _speed);  // animator seconds
    if (QuietFrame(_data->links[static_cast<std::size_t>(_state)])) {
        // What the loop below would do: no transition is ready, and no exit point or event lies ahead.
        const double stop = _time + remaining * static_cast<double>(_data->states[static_cast<std::size_t>(_state)].speed);
        if (stop < std::numeric_limits<double>::infinity()) {
            _time = stop;
            _atEntry = false;
            return;
        }
    }
    int taken = 0;
    FollowTransitions(taken);
    // The frame is cut at exit points. From 0.9 with 0.5 s left at rate 2, the end would be 1.9;
    // an exit point at 1.5 stops the playhead there and leaves 0.5 - 0.6 / 2 = 0.2 s, spent in
    // whichever state follows at that state's own rate.
    while (true) {
        const double rate = _data->states[static_cast<std::size_t>(_state)].speed;
        const double from = _time;
        const double end = from + remaining * rate;
        const double next = NextExitPoint();
        const double stop = std::min(end, next);
        // Events up to and including the stop fire before the exit point's transitions are tried.
        // False means a receiver changed the state or deactivated this animator, and the rest of
        // the frame's time is dropped.
        if (!FireEvents(from, stop)) return;
        _time = stop;
        _atEntry = false;
        remaining = rate > 0 ? std::max(0.0, remaining - (stop - from) / rate) : 0.0;
        if (stop < next) return;  // the frame ends before the next exit point
        // Runs even with no time left; the next turn of the loop then fires the time-0 events of a
        // state entered right at the frame's end.
        FollowTransitions(taken);
    }
}

// Delivers the events after `from` up to and including `to`, so that adjoining spans deliver a
// shared boundary once: with spans 0 to 0.5 and 0.5 to 1, an event at 0.5 belongs to the first.
// `from` itself counts only just after Enter.
bool Animator::FireEvents(double from, double to) {
    const AnimationClip& clip = _data->states[static_cast<std::size_t>(_state)].clip;
    if (clip.events.empty()) return true;
    const std::uint32_t jumps = _jumps;
    const bool withStart = _atEntry;
    auto visit = [&](double position, const AnimationEvent& event) {
        if (position < from || position > to || (position == from && !withStart)) return true;
        _time = position;  // receivers see the event's own time
        Deliver(event);
        return _jumps == jumps && IsActiveAndEnabled();
    };
    if (!clip.loop) {
        for (const AnimationEvent& event : clip.events)
            if (!visit(event.time, event)) return false;
        return true;
    }
    const double length = clip.length;
    // One pass earlier than `from` falls in, for an event at the very end of a loop.
    auto first = std::max<long long>(0, static_cast<long long>(std::floor(from / length)) - 1);
    const auto last = static_cast<long long>(std::floor(to / length));
    // A clip that loops many times in one frame would deliver its events that many times, and a very
    // short or fast one could keep the frame from ever ending: the latest passes stand for the rest.
    constexpr long long kMaxPassesPerFrame = 16;
    // For a 1 s clip run from 0 to 100.5, `first` becomes 84: the sixteen full passes 84 to 99,
    // then the unfinished pass 100.
    if (last - first > kMaxPassesPerFrame) {
        first = last - kMaxPassesPerFrame;
        WarnOnce("events fire for the last 16 loops only in a frame that runs more of clip", clip.name);
    }
    for (long long pass = first; pass <= last; ++pass)
        for (const AnimationEvent& event : clip.events)
            if (!visit(static_cast<double>(pass) * length + event.time, event)) return false;
    return true;
}

void Animator::Deliver(const AnimationEvent& event) {
    _receivers.clear();
    GetGameObject().GetComponents<AnimationEventReceiver>(_receivers);
    bool known = false;
    // The call stands left of the || so that later receivers still get an event an earlier one has
    // recognised.
    for (AnimationEventReceiver* receiver : _receivers) known = receiver->OnAnimationEvent(event.function) || known;
    if (!known) WarnOnce("no receiver knows the animation event", event.function);
}

// ---------------------------------------------------------------- curves

Transform* Animator::BindingTarget(std::size_t index) {
    // A target that has gone is looked up again through its path, but a path marked missing is not
    // searched again until a controller is loaded. An empty path means the animator's own
    // transform.
    CurveBinding& binding = _bindings[index];
    if (Transform* t = binding.target.Get()) return t;
    if (binding.missing) return nullptr;
    const std::string& path = _data->curveTargets[index];
    Transform* found = path.empty() ? &GetTransform() : GetTransform().Find(path);
    if (!found) {
        binding.missing = true;
        WarnOnce("curves animate no object at path", path);
        return nullptr;
    }
    binding.target = found;
    return found;
}

// Targets are found by paths below this object, so only a change in its own subtree can move them.
void Animator::BindTargets(const World& /*world*/) {
    if (_boundState == _state && _boundVersion == GetTransform().SubtreeChangedAt()) return;
    for (const int target : _data->links[static_cast<std::size_t>(_state)].curveTargets) BindingTarget(static_cast<std::size_t>(target));
    // Each target is now bound or known missing; the version is read after, as a lookup changes nothing.
    _boundState = _state;
    _boundVersion = GetTransform().SubtreeChangedAt();
}

// Fills mutable caches from a const method, at most once per shown version. All bindings are
// cleared first, since the previous state may have animated targets this one does not.
void Animator::SampleShown() const {
    if (_sampledVersion == _shownVersion) return;
    _sampledVersion = _shownVersion;
    for (const CurveBinding& binding : _bindings) {
        binding.offset = {};
        binding.animated = false;
    }
    _poseMask = 0;
    if (!_data || _shownState < 0) return;
    const AnimationClip& clip = _data->states[static_cast<std::size_t>(_shownState)].clip;
    if (clip.curves.empty()) return;
    const float time = ClipTimeAt(clip, _shownTime);
    for (const AnimationCurve& curve : clip.curves) {
        const Vector3 value = curve.Sample(time);
        if (curve.property == CurveProperty::Pose) {
            const auto channel = static_cast<std::size_t>(curve.channel);
            _pose[channel] = value.x;
            // Channel 3 sets bit 8. Pose curves leave the loop here, before curve.target is used
            // as an index.
            _poseMask |= 1u << channel;
            continue;
        }
        const CurveBinding& binding = _bindings[static_cast<std::size_t>(curve.target)];
        // Bound as the advance ended; one gone since shows nothing.
        if (!binding.target.Get()) continue;
        binding.animated = true;
        switch (curve.property) {
            case CurveProperty::Position: binding.offset.position = value; break;
            case CurveProperty::Rotation: binding.offset.rotation = Quaternion::Euler(value); break;
            case CurveProperty::Scale: binding.offset.scale = value; break;
            case CurveProperty::FieldOfView: binding.offset.fieldOfView = value.x; break;
            case CurveProperty::Pose: break;
        }
    }
}

void Animator::ForgetShown() {
    _boundState = -1;
    _shownState = -1;
    ++_shownVersion;
}

bool Animator::ShowsOnSurvivors() const {
    if (!_shownActive) return false;
    // Looks at every bound target, including those the shown state does not animate. A handle can
    // still resolve for an object already marked destroyed, hence the second test.
    for (const CurveBinding& binding : _bindings)
        if (const Transform* target = binding.target.Get(); target && !target->GetGameObject().IsDestroyed()) return true;
    return false;
}

bool Animator::PoseValue(PoseChannel channel, float& value) const {
    SampleShown();
    const auto index = static_cast<std::size_t>(channel);
    // The range test must come before the shift and the array access. On false, `value` is left
    // untouched.
    if (index >= kPoseChannelCount || !(_poseMask & (1u << index))) return false;
    value = _pose[index];
    return true;
}

// Appends without clearing, so several animators can fill one list. The pointer serves for
// sorting, the handle for Find's later check that the object still lives.
void Animator::CollectOffsets(std::vector<AnimatedOffsetEntry>& out) const {
    SampleShown();
    for (const CurveBinding& binding : _bindings) {
        if (!binding.animated || binding.offset.IsNone()) continue;
        Transform* target = binding.target.Get();
        if (!target) continue;
        out.push_back({target, binding.target, binding.offset});
    }
}

// ---------------------------------------------------------------- offsets for drawing

const std::vector<AnimatedOffsetEntry>& AnimatedOffsets::Gathered() const {
    // The first reader after the list goes stale pays for the gathering and later ones reuse it.
    // _source must be set whenever _stale is.
    if (_stale) {
        _stale = false;
        _source->Gather(_entries);
    }
    return _entries;
}

const AnimatedOffset* AnimatedOffsets::Find(const Transform& transform) const {
    const std::vector<AnimatedOffsetEntry>& entries = Gathered();
    // Relies on the order Merge leaves, with the same std::less comparison, which is a total order
    // even for unrelated pointers.
    const auto it = std::lower_bound(entries.begin(), entries.end(), &transform,
                                     [](const AnimatedOffsetEntry& e, const Transform* t) { return std::less<>{}(e.target, t); });
    if (it == entries.end() || it->target != &transform) return nullptr;
    // The object may have gone since the animators phase (destroyed at the end of the frame), and
    // another may now live at its address.
    return it->alive.Get() == &transform ? &it->offset : nullptr;
}

void AnimatedOffsets::Rebuild(std::vector<AnimatedOffsetEntry>& entries) {
    // The entries given here replace a pending gather, which would otherwise overwrite them at the
    // next read.
    _stale = false;
    Merge(entries, _entries);
}

// Leaves `into` sorted with one entry per transform and `entries` empty, ready to be filled again.
// The two must be different vectors.
void AnimatedOffsets::Merge(std::vector<AnimatedOffsetEntry>& entries, std::vector<AnimatedOffsetEntry>& into) {
    into.assign(entries.begin(), entries.end());
    entries.clear();
    std::sort(into.begin(), into.end(),
              [](const AnimatedOffsetEntry& a, const AnimatedOffsetEntry& b) { return std::less<>{}(a.target, b.target); });
    // Two animators on one object: both offsets show.
    std::size_t kept = 0;
    // Sorting has put equal targets side by side, so comparing with the last kept entry is enough.
    // For A, A, B the second A is combined into slot 0, B moves to slot 1 and the list shrinks to
    // 2.
    for (std::size_t i = 0; i < into.size(); ++i) {
        if (kept > 0 && into[kept - 1].target == into[i].target) into[kept - 1].offset.Combine(into[i].offset);
        else into[kept++] = into[i];
    }
    into.resize(kept);
}

// Null when the world has no animator system, so callers must check before calling Find.
const AnimatedOffsets* AnimatedOffsetsOf(const World& world) {
    const auto* system = world.GetSystem<detail::AnimatorSystem>();
    return system ? &system->Offsets() : nullptr;
}

}  // namespace engine
