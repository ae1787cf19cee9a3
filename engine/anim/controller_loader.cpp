// Reading animator controller files. Every error names the file and the field it is about, e.g.
// "player.json: transitions[3].to: no state named \"Jump\"", and nothing of a bad file is used.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/anim/anim.h"
#include "engine/core/content.h"
#include "engine/core/fields.h"
#include "engine/core/json_text.h"
#include "engine/core/quote.h"
#include "engine/core/services.h"
#include "engine/core/text_file.h"

namespace engine {
namespace {

// Used in two places: ParseState refuses it as a state's name, and ParseTransition skips the state
// lookup for it, leaving the transition's from at its default.
constexpr std::string_view kAnyState = "Any";
// Ours are a few KiB.
constexpr std::size_t kMaxControllerBytes = kMiB;
// A clip shorter than a millisecond, or a state played more than a thousand times as fast, is a slip
// of the pen (1e-9 for 1, a speed in percent): either would run its loop thousands of times a frame.
constexpr float kMinClipLength = 0.001f;
constexpr float kMaxStateSpeed = 1000;

// Walks the document keeping the field path for messages; the first error wins.
class ControllerParser {
public:
    explicit ControllerParser(std::string_view source) : _source(source) {}

    // Fills a fresh controller and returns either it with an empty error, or null with the
    // message. LinkStates waits until ParseRoot has succeeded because it reads the finished states
    // and transitions by index. The error is moved out at the end, so one parser serves one
    // document.
    AnimatorControllerLoad Parse(const Json& root) {
        auto controller = std::make_shared<AnimatorController>();
        controller->name = _source;
        if (ParseRoot(root, *controller)) {
            controller->LinkStates();
            return {std::move(controller), {}};
        }
        return {nullptr, std::move(_error)};
    }

private:
    // ---- the path of the field being read
    struct Scope {
        ControllerParser& parser;
        // Adds one part to the path for as long as the Scope lives, so an early return drops it
        // again. Fail must be called while the Scope is alive: with "states", "[0]", "clip" and
        // "length" open, the message names states[0].clip.length.
        Scope(ControllerParser& p, std::string name) : parser(p) { parser._path.push_back(std::move(name)); }
        ~Scope() { parser._path.pop_back(); }
    };

    // Returns false in every case, so a reader can write return Fail(...) and its callers just
    // pass the false upwards. An empty _error means nothing has failed yet; once it is set, later
    // messages are dropped.
    bool Fail(std::string message) {
        if (!_error.empty()) return false;
        _error = _source;
        std::string where;
        for (const std::string& part : _path) {
            if (!where.empty() && part.front() != '[') where += '.';
            where += part;
        }
        if (!where.empty()) _error += ": " + NameForMessage(where);
        _error += ": " + message;
        if (!_stateName.empty()) _error += " (state " + Quoted(_stateName) + ")";
        return false;
    }

    // A misspelt optional field is reported here instead of quietly leaving the default in place.
    // The check also establishes that the value is an object, which the contains and [] calls that
    // follow it rely on.
    bool CheckKeys(const Json& object, std::initializer_list<std::string_view> allowed) {
        if (!object.is_object()) return Fail("expected an object, got " + JsonTypeName(object));
        for (const auto& [key, value] : object.items()) {
            if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
            Scope s(*this, key);
            return Fail("unknown field");
        }
        return true;
    }

    // ---- values
    bool ReadString(const Json& object, const char* key, std::string& out, bool required) {
        Scope s(*this, key);
        // A missing optional field leaves out as the caller set it, so the default in the caller's
        // struct stands. ReadNumber, ReadBool and ReadNames do the same.
        if (!object.contains(key)) return required ? Fail("missing") : true;
        const Json& v = object[key];
        if (!v.is_string()) return Fail("expected a string, got " + JsonTypeName(v));
        out = v.get<std::string>();
        // Refused for optional fields too, so an empty result tells the caller that the field was
        // absent. ParseRoot, ParseState, ReadEase and ParseTransition test for exactly that.
        if (out.empty()) return Fail("must not be empty");
        return true;
    }
    // The maximum itself is accepted; the minimum itself only with minimumAllowed. On failure out
    // keeps its old value.
    bool ReadNumber(const Json& object, const char* key, float& out, bool required, float minimum, bool minimumAllowed,
                    float maximum = std::numeric_limits<float>::infinity()) {
        Scope s(*this, key);
        if (!object.contains(key)) return required ? Fail("missing") : true;
        const Json& v = object[key];
        if (!v.is_number()) return Fail("expected a number, got " + JsonTypeName(v));
        // Narrowed before the range check so that both sides are floats. A length of 0.001 in the
        // file becomes the same float as kMinClipLength and passes; as a double it would be
        // slightly less than 0.001f and fail.
        float value = v.get<float>();
        bool ok = (minimumAllowed ? value >= minimum : value > minimum) && value <= maximum;
        // The finite test is needed besides the range: 1e300 turns infinite as a float, and
        // infinity still passes value <= maximum when the maximum is the default infinity.
        if (!ok || !std::isfinite(value)) {
            char expected[96];
            if (std::isfinite(maximum)) {
                std::snprintf(expected, sizeof expected, "expected a number from %g to %g, got ", static_cast<double>(minimum),
                              static_cast<double>(maximum));
            } else {
                std::snprintf(expected, sizeof expected, "expected a number %s%g, got ",
                              minimumAllowed ? "of at least " : "above ", static_cast<double>(minimum));
            }
            // Quotes the number as the document has it, not the narrowed float: a length of 0.0005
            // gives "expected a number of at least 0.001, got 0.0005".
            return Fail(expected + v.dump());
        }
        out = value;
        return true;
    }
    bool ReadBool(const Json& object, const char* key, bool& out) {
        Scope s(*this, key);
        if (!object.contains(key)) return true;
        const Json& v = object[key];
        if (!v.is_boolean()) return Fail("expected a boolean, got " + JsonTypeName(v));
        out = v.get<bool>();
        return true;
    }
    bool ReadNames(const Json& object, const char* key, std::vector<std::string>& out) {
        Scope s(*this, key);
        if (!object.contains(key)) return true;
        const Json& list = object[key];
        if (!list.is_array()) return Fail("expected an array of names, got " + JsonTypeName(list));
        for (std::size_t i = 0; i < list.size(); ++i) {
            Scope item(*this, "[" + std::to_string(i) + "]");
            if (!list[i].is_string() || list[i].get<std::string>().empty())
                return Fail("expected a name, got " + JsonTypeName(list[i]));
            std::string name = list[i].get<std::string>();
            // FindTrigger and FindBool return the first match, so a second entry of the same name
            // could not be reached by name.
            if (std::find(out.begin(), out.end(), name) != out.end()) return Fail(Quoted(name) + " is listed twice");
            out.push_back(std::move(name));
        }
        return true;
    }

    // ---- structure
    bool ParseRoot(const Json& root, AnimatorController& c) {
        if (!CheckKeys(root, {"defaultState", "triggers", "bools", "states", "transitions"})) return false;
        // The order matters from here on: transitions store indexes into triggers, bools and
        // states, and defaultState is one too, so these lists are filled before any name is looked
        // up in them.
        if (!ReadNames(root, "triggers", c.triggers) || !ReadNames(root, "bools", c.bools)) return false;
        {
            Scope s(*this, "states");
            if (!root.contains("states")) return Fail("missing");
            const Json& states = root["states"];
            if (!states.is_array() || states.empty()) return Fail("expected a non-empty array of states");
            for (std::size_t i = 0; i < states.size(); ++i) {
                Scope item(*this, "[" + std::to_string(i) + "]");
                if (!ParseState(states[i], c)) return false;
            }
        }
        std::string defaultState;
        if (!ReadString(root, "defaultState", defaultState, false)) return false;
        if (!defaultState.empty()) {
            c.defaultState = c.FindState(defaultState);
            if (c.defaultState < 0) {
                Scope s(*this, "defaultState");
                return Fail("no state named " + Quoted(defaultState));
            }
        }
        if (root.contains("transitions")) {
            Scope s(*this, "transitions");
            const Json& transitions = root["transitions"];
            if (!transitions.is_array()) return Fail("expected an array, got " + JsonTypeName(transitions));
            for (std::size_t i = 0; i < transitions.size(); ++i) {
                Scope item(*this, "[" + std::to_string(i) + "]");
                if (!ParseTransition(transitions[i], c)) return false;
            }
        }
        return true;
    }

    bool ParseState(const Json& json, AnimatorController& c) {
        if (!CheckKeys(json, {"name", "clip", "speed"})) return false;
        AnimatorState state;
        if (!ReadString(json, "name", state.name, true)) return false;
        // The state is appended at the end of this method, so FindState sees only the states
        // before it, and of two with the same name the later one is reported.
        if (state.name == kAnyState || c.FindState(state.name) >= 0) {
            Scope s(*this, "name");
            return Fail(Quoted(state.name) + " " + (state.name == kAnyState ? "is reserved for any-state transitions" : "names two states"));
        }
        // From here until the clip has been read, Fail adds the state's name to its message, since
        // an index such as states[7] alone is hard to find in a file.
        _stateName = state.name;
        if (!ReadNumber(json, "speed", state.speed, false, 0, true, kMaxStateSpeed)) return false;
        Scope s(*this, "clip");
        if (!json.contains("clip")) return Fail("missing");
        const bool parsed = ParseClip(json["clip"], state.clip, c);
        // Cleared on failure as well, which loses nothing because Fail has already copied the name
        // into the message. On success it keeps errors in later states and transitions from naming
        // this state.
        _stateName.clear();
        if (!parsed) return false;
        if (state.clip.name.empty()) state.clip.name = state.name;
        c.states.push_back(std::move(state));
        return true;
    }

    bool ParseClip(const Json& json, AnimationClip& clip, AnimatorController& c) {
        if (!CheckKeys(json, {"name", "length", "loop", "events", "curves"})) return false;
        if (!ReadString(json, "name", clip.name, false)) return false;
        // Read before curves and events because both check their times against it.
        if (!ReadNumber(json, "length", clip.length, true, kMinClipLength, true)) return false;
        if (!ReadBool(json, "loop", clip.loop)) return false;
        if (!ParseCurves(json, clip, c)) return false;
        if (!json.contains("events")) return true;
        Scope s(*this, "events");
        const Json& events = json["events"];
        if (!events.is_array()) return Fail("expected an array, got " + JsonTypeName(events));
        for (std::size_t i = 0; i < events.size(); ++i) {
            Scope item(*this, "[" + std::to_string(i) + "]");
            if (!CheckKeys(events[i], {"time", "function"})) return false;
            AnimationEvent event;
            if (!ReadNumber(events[i], "time", event.time, true, 0, true)) return false;
            // A time equal to the length is allowed: in a clip of 0.5 seconds an event at 0.5
            // passes and one at 0.6 fails. Curve keys follow the same rule.
            if (event.time > clip.length) {
                Scope t(*this, "time");
                return Fail("lies after the clip's end (" + events[i]["time"].dump() + " > length)");
            }
            if (!ReadString(events[i], "function", event.function, true)) return false;
            clip.events.push_back(std::move(event));
        }
        // Events may stand in any order in the file, unlike curve keys. The stable sort keeps
        // events of equal time in file order.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        return true;
    }

    // ---- curves
    bool ParseCurves(const Json& clipJson, AnimationClip& clip, AnimatorController& c) {
        if (!clipJson.contains("curves")) return true;
        Scope s(*this, "curves");
        const Json& curves = clipJson["curves"];
        if (!curves.is_array()) return Fail("expected an array, got " + JsonTypeName(curves));
        for (std::size_t i = 0; i < curves.size(); ++i) {
            Scope item(*this, "[" + std::to_string(i) + "]");
            AnimationCurve curve;
            std::string path;
            if (!ParseCurve(curves[i], clip, curve, path)) return false;
            for (const AnimationCurve& other : clip.curves) {
                // The new curve has no target index yet, so its path is compared with the one the
                // other curve's index leads to. Pose curves have no path of their own and differ
                // by channel. Position and scale on "Body" may stand together; two position curves
                // on "Body" may not.
                const bool sameTarget = curve.property == CurveProperty::Pose
                                            ? other.property == CurveProperty::Pose && other.channel == curve.channel
                                            : other.property == curve.property && c.curveTargets[static_cast<std::size_t>(other.target)] == path;
                if (sameTarget) {
                    Scope p(*this, "property");
                    return Fail("a second curve for the same property of " + (path.empty() ? std::string("the object") : Quoted(path)));
                }
            }
            // curveTargets is shared by all clips of the controller, so a path gets one index
            // however many clips animate it.
            const auto known = std::find(c.curveTargets.begin(), c.curveTargets.end(), path);
            // Taken before the push_back, which may invalidate the iterator. With targets "" and
            // "Body", a curve on "Body" gets 1; a new "Body/Lid" is not found, so end minus begin
            // gives 2, the place push_back then fills.
            curve.target = static_cast<int>(known - c.curveTargets.begin());
            if (known == c.curveTargets.end()) c.curveTargets.push_back(path);
            clip.curves.push_back(std::move(curve));
        }
        return true;
    }

    static bool PropertyByName(std::string_view name, CurveProperty& property, PoseChannel& channel) {
        if (name == "position") property = CurveProperty::Position;
        else if (name == "rotation") property = CurveProperty::Rotation;
        else if (name == "scale") property = CurveProperty::Scale;
        else if (name == "fieldOfView") property = CurveProperty::FieldOfView;
        else if (name.starts_with("pose.")) {
            // The position in kPoseChannelNames is used as the enum value, so both must keep the
            // same order. For "pose.lean" the part after the five characters of "pose." is "lean",
            // found at 4, which is PoseChannel::Lean.
            const auto it = std::find(kPoseChannelNames.begin(), kPoseChannelNames.end(), name.substr(5));
            if (it == kPoseChannelNames.end()) return false;
            property = CurveProperty::Pose;
            channel = static_cast<PoseChannel>(it - kPoseChannelNames.begin());
        } else return false;
        return true;
    }

    bool ParseCurve(const Json& json, const AnimationClip& clip, AnimationCurve& curve, std::string& path) {
        if (!CheckKeys(json, {"path", "property", "keys"})) return false;
        // Not read through ReadString, which refuses an empty string: here "" is valid and means
        // the animator's own object, the same as leaving the path out.
        if (json.contains("path")) {
            Scope s(*this, "path");
            const Json& v = json["path"];
            if (!v.is_string()) return Fail("expected a string, got " + JsonTypeName(v));
            path = v.get<std::string>();
            // Refuses paths that hold an empty name, such as "/Body", "Body/" or "Body//Lid".
            if (!path.empty() && (path.front() == '/' || path.back() == '/' || path.find("//") != std::string::npos))
                return Fail("expected names joined by '/', got " + Quoted(path));
        }
        std::string property;
        if (!ReadString(json, "property", property, true)) return false;
        if (!PropertyByName(property, curve.property, curve.channel)) {
            Scope s(*this, "property");
            std::string poses;
            for (std::string_view name : kPoseChannelNames) poses += (poses.empty() ? "pose." : ", pose.") + std::string(name);
            return Fail("unknown property " + Quoted(property) + " (position, rotation, scale, fieldOfView, " + poses + ")");
        }
        if (curve.property == CurveProperty::Pose && !path.empty()) {
            Scope s(*this, "path");
            return Fail("a pose curve belongs to the animator's own figure: leave the path out");
        }
        // These three take [x, y, z] as a key's value; field of view and pose channels take a
        // single number.
        const bool vector = curve.property == CurveProperty::Position || curve.property == CurveProperty::Rotation ||
                            curve.property == CurveProperty::Scale;
        Scope s(*this, "keys");
        if (!json.contains("keys")) return Fail("missing");
        const Json& keys = json["keys"];
        if (!keys.is_array() || keys.empty()) return Fail("expected a non-empty array of keys");
        for (std::size_t i = 0; i < keys.size(); ++i) {
            Scope item(*this, "[" + std::to_string(i) + "]");
            if (!CheckKeys(keys[i], {"time", "value", "ease"})) return false;
            CurveKey key;
            if (!ReadNumber(keys[i], "time", key.time, true, 0, true)) return false;
            if (key.time > clip.length) {
                Scope t(*this, "time");
                return Fail("lies after the clip's end (" + keys[i]["time"].dump() + " > length)");
            }
            // Equal times are refused as well: after a key at 0.2 the next must be later than 0.2.
            // AnimationCurve promises strictly rising times, so no two neighbouring keys enclose
            // an empty span.
            if (!curve.keys.empty() && key.time <= curve.keys.back().time) {
                Scope t(*this, "time");
                return Fail("keys must come in rising time order (" + keys[i]["time"].dump() + " is not after the key before)");
            }
            if (!ReadKeyValue(keys[i], vector, key.value)) return false;
            if (!ReadEase(keys[i], key.ease)) return false;
            curve.keys.push_back(key);
        }
        return true;
    }

    bool ReadKeyValue(const Json& key, bool vector, Vector3& out) {
        Scope s(*this, "value");
        if (!key.contains("value")) return Fail("missing");
        const Json& v = key["value"];
        auto finite = [](const Json& n) { return n.is_number() && std::isfinite(n.get<double>()); };
        if (!vector) {
            if (!finite(v)) return Fail("expected a number, got " + (v.is_number() ? v.dump() : JsonTypeName(v)));
            // A scalar travels in x with y and z at zero, as CurveKey lays down.
            out = {v.get<float>(), 0, 0};
            return true;
        }
        // The array and size tests come first so that the indexing after them stays within the
        // array. For [1, 2] the message says "an array of 2", and for [1, 2, "a"] "an array of 3
        // not all numbers".
        if (!v.is_array() || v.size() != 3 || !finite(v[0]) || !finite(v[1]) || !finite(v[2])) {
            std::string got = v.is_number() ? v.dump() : JsonTypeName(v);
            if (v.is_array()) got = "an array of " + std::to_string(v.size()) + (v.size() == 3 ? " not all numbers" : "");
            return Fail("expected three numbers [x, y, z], got " + got);
        }
        out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
        return true;
    }

    bool ReadEase(const Json& key, CurveEase& out) {
        std::string name;
        if (!ReadString(key, "ease", name, false)) return false;
        // An empty name can only mean that the field is absent, so linear is the default.
        if (name.empty() || name == "linear") out = CurveEase::Linear;
        else if (name == "smooth") out = CurveEase::Smooth;
        else if (name == "in") out = CurveEase::In;
        else if (name == "out") out = CurveEase::Out;
        else if (name == "step") out = CurveEase::Step;
        else {
            Scope s(*this, "ease");
            return Fail("unknown ease " + Quoted(name) + " (linear, smooth, in, out, step)");
        }
        return true;
    }

    bool ParseTransition(const Json& json, AnimatorController& c) {
        if (!CheckKeys(json, {"from", "to", "trigger", "exitTime", "bools", "toSelf"})) return false;
        AnimatorTransition t;
        std::string from, to, trigger;
        if (!ReadString(json, "from", from, true) || !ReadString(json, "to", to, true)) return false;
        // For "Any" the lookup is skipped; no state can bear that name, because ParseState refuses
        // it.
        if (from != kAnyState) {
            t.from = c.FindState(from);
            if (t.from < 0) {
                Scope s(*this, "from");
                return Fail("no state named " + Quoted(from) + " (use \"Any\" for any state)");
            }
        }
        t.to = c.FindState(to);
        if (t.to < 0) {
            Scope s(*this, "to");
            return Fail("no state named " + Quoted(to));
        }
        if (!ReadString(json, "trigger", trigger, false)) return false;
        if (!trigger.empty()) {
            t.trigger = c.FindTrigger(trigger);
            if (t.trigger < 0) {
                // A trigger missing from the "triggers" list is added on first use, so that list
                // may be left out. With only "Jump" listed, a transition on "Land" gets index 1,
                // and later ones find it there.
                t.trigger = static_cast<int>(c.triggers.size());
                c.triggers.push_back(trigger);
            }
        }
        // Counted in clip lengths, not seconds, and without an upper limit; LinkStates turns it
        // into seconds.
        if (!ReadNumber(json, "exitTime", t.exitTime, false, 0, true)) return false;
        if (!ReadBool(json, "toSelf", t.toSelf)) return false;
        if (json.contains("bools")) {
            Scope s(*this, "bools");
            const Json& bools = json["bools"];
            if (!bools.is_object()) return Fail("expected an object of names and booleans, got " + JsonTypeName(bools));
            for (const auto& [name, value] : bools.items()) {
                Scope item(*this, name);
                if (!value.is_boolean()) return Fail("expected a boolean, got " + JsonTypeName(value));
                // Unlike triggers, bools have to be declared in the root list, so a misspelt name
                // is an error and not a new bool.
                int index = c.FindBool(name);
                if (index < 0) return Fail("not listed in \"bools\"");
                t.bools.push_back({index, value.get<bool>()});
            }
        }
        // Without any of the three, nothing would say when the transition is to be taken.
        if (t.trigger < 0 && !t.HasExitTime() && t.bools.empty()) return Fail("needs a trigger, an exitTime or bools");
        c.transitions.push_back(std::move(t));
        return true;
    }

    std::string _source;
    std::vector<std::string> _path;
    std::string _error;
    std::string _stateName;  // the state whose clip is being read, for messages
};

// One cache for each set of services. The mutex guards byPath, and entries hold failed loads as
// well as good ones.
struct ControllerCache final : Services::Part {
    std::mutex mutex;
    std::map<std::string, AnimatorControllerLoad, std::less<>> byPath;
};

ControllerCache& Cache() { return Services::Current().Of<ControllerCache>(); }

}  // namespace

// Returns the first match, or -1 for an unknown name, which the parser turns into an error. The
// indexes are stored in transitions, so states may not be reordered afterwards; the same goes for
// triggers and bools.
int AnimatorController::FindState(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindTrigger(std::string_view triggerName) const {
    for (std::size_t i = 0; i < triggers.size(); ++i)
        if (triggers[i] == triggerName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindBool(std::string_view boolName) const {
    for (std::size_t i = 0; i < bools.size(); ++i)
        if (bools[i] == boolName) return static_cast<int>(i);
    return -1;
}

// Works out for each state, once per load, what would otherwise need a search through all
// transitions and curves. The links hold indexes and times taken from the states and transitions,
// so a change to either calls for a new run, which rebuilds them from nothing.
void AnimatorController::LinkStates() {
    links.assign(states.size(), AnimatorStateLinks{});
    for (std::size_t s = 0; s < states.size(); ++s) {
        AnimatorStateLinks& own = links[s];
        const int state = static_cast<int>(s);
        const AnimationClip& clip = states[s].clip;
        // Two passes put the any-state transitions ahead of the state's own in candidates, each
        // group in file order. If transition 0 starts from this state and transition 1 from any
        // state, the candidates are 1, then 0.
        for (const int from : {AnimatorTransition::kAnyState, state}) {
            for (std::size_t i = 0; i < transitions.size(); ++i) {
                const AnimatorTransition& t = transitions[i];
                if (t.from != from) continue;
                // An exitTime of 0.75 on a clip of 2 seconds gives 1.5 seconds. Without an exit
                // time the point is minus infinity, which every clip time has already passed, so
                // the point holds nothing back.
                const double point = t.HasExitTime() ? static_cast<double>(t.exitTime) * static_cast<double>(clip.length)
                                                     : -std::numeric_limits<double>::infinity();
                if (t.HasExitTime()) own.exitPoints.push_back(point);
                // An any-state transition does not lead a state back into itself unless toSelf is
                // set. One whose from names the state itself is kept whatever toSelf says.
                if (from == AnimatorTransition::kAnyState && !t.toSelf && t.to == state) continue;
                own.candidates.push_back({static_cast<int>(i), t.trigger, point});
            }
        }
        std::sort(own.exitPoints.begin(), own.exitPoints.end());
        // Quiet means that nothing in the clip's own course can matter: no event, no exit point,
        // and each candidate waits for a trigger. A transition on bools alone has a trigger below
        // zero and makes the state not quiet; a state without events or transitions is quiet.
        own.quiet = clip.events.empty() && own.exitPoints.empty() &&
                    std::all_of(own.candidates.begin(), own.candidates.end(), [](const auto& c) { return c.trigger >= 0; });
        // Lists each animated object once, so position and scale curves on one target give one
        // entry. Pose curves are left out.
        for (const AnimationCurve& curve : clip.curves)
            if (curve.property != CurveProperty::Pose &&
                std::find(own.curveTargets.begin(), own.curveTargets.end(), curve.target) == own.curveTargets.end())
                own.curveTargets.push_back(curve.target);
    }
}

// The source name serves as the controller's name and as the start of each error message; nothing
// is opened by it.
AnimatorControllerLoad ParseAnimatorController(const Json& json, std::string_view sourceName) {
    return ControllerParser(sourceName).Parse(json);
}

AnimatorControllerLoad ParseAnimatorControllerText(std::string_view text, std::string_view sourceName) {
    Json json;
    std::string error;
    if (!detail::ParseJsonText(text, sourceName, json, error)) return {nullptr, std::move(error)};
    return ParseAnimatorController(json, sourceName);
}

// Controllers come from the content's anim folder only.
AnimatorControllerLoad LoadAnimatorController(std::string_view fileName) {
    // Checked before the paths are joined, because appending an absolute path with / discards the
    // folder on its left.
    if (!StaysInsideFolder(std::filesystem::path(fileName)))
        return {nullptr, "anim/" + NameForMessage(fileName) + ": a controller must name a file inside the anim folder"};
    const std::filesystem::path path = ContentDir() / "anim" / std::filesystem::path(fileName);
    // Normalised as text, without touching the disk, so "enemies/./bat.json" and
    // "enemies/bat.json" share one entry.
    const std::string key = path.lexically_normal().string();
    ControllerCache& cache = Cache();
    // Held through reading and parsing, so a second thread asking for the same file waits and then
    // finds the entry instead of loading it twice. ReadAnimatorController takes no lock itself and
    // can be called under this one.
    std::lock_guard lock(cache.mutex);
    if (auto it = cache.byPath.find(key); it != cache.byPath.end()) return it->second;

    AnimatorControllerLoad result = ReadAnimatorController(path, fileName);
    // Errors are kept too: a file that failed gives the same message again, without being read,
    // until ForgetAnimatorControllers is called.
    cache.byPath.emplace(key, result);
    return result;
}

// Reads the file anew on each call and leaves the cache alone.
AnimatorControllerLoad ReadAnimatorController(const std::filesystem::path& file, std::string_view sourceName) {
    std::string text, error;
    if (!ReadContentFile(file, kMaxControllerBytes, text, error)) return {nullptr, std::move(error)};
    return ParseAnimatorControllerText(text, sourceName);
}

// Affects the current services' cache. Controllers still held by others live on through their
// shared pointers; the next load of a path reads its file again.
void ForgetAnimatorControllers() {
    ControllerCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    cache.byPath.clear();
}

}  // namespace engine
