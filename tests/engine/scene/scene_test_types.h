// Component types the scene tests load from text: every kind of field, and a note of each Awake so
// that a test can tell whether anything woke.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/component_registry.h"
#include "engine/core/world.h"

namespace test_support {

struct Tuning {
    float speed = 1;
    int steps = 2;
    static void Reflect(engine::Fields<Tuning>& fields) {
        fields.Add("speed", &Tuning::speed);
        fields.Add("steps", &Tuning::steps);
    }
};

enum class Mood { Calm, Busy };

}  // namespace test_support

// A specialization has to be declared before the first use that would instantiate it, so this one
// stands ahead of Probe, whose Reflect adds a Mood field.
template <>
struct engine::EnumNames<test_support::Mood> {
    // The names stand in the order of the enumerators: index 0 is Calm, index 1 is Busy. A new
    // Mood value needs its name at the same position. The array is static, so the returned span
    // stays valid after the call.
    static std::span<const char* const> Get() {
        static constexpr const char* kNames[] = {"Calm", "Busy"};
        return kNames;
    }
};

namespace test_support {

struct Probe : engine::Component {
    // Shared by all Probes in the process and appended to in the order they wake. Nothing in Probe
    // empties it, so a test that compares its contents has to clear it first.
    static inline std::vector<std::string> awakened;

    int _count = 0;
    float _speed = 0;
    bool _flag = false;
    std::string _label;
    engine::Vector3 _offset;
    Tuning _tuning;
    Mood _mood = Mood::Calm;
    engine::Ref<engine::GameObject> _target;
    engine::Ref<engine::Transform> _anchor;
    engine::Ref<Probe> _partner;
    std::vector<engine::Ref<engine::GameObject>> _list;
    // What the references pointed at when Awake ran: loading binds them first.
    std::string _targetAtAwake;

    static void Reflect(engine::Fields<Probe>& fields) {
        fields.Add("_count", &Probe::_count);
        fields.Add("_speed", &Probe::_speed);
        fields.Add("_flag", &Probe::_flag);
        fields.Add("_label", &Probe::_label);
        fields.Add("_offset", &Probe::_offset);
        fields.Add("_tuning", &Probe::_tuning);
        fields.Add("_mood", &Probe::_mood);
        fields.Add("_target", &Probe::_target);
        fields.Add("_anchor", &Probe::_anchor);
        fields.Add("_partner", &Probe::_partner);
        fields.Add("_list", &Probe::_list);
    }

protected:
    void Awake() override {
        awakened.push_back(GetGameObject().Path());
        // An unset reference is recorded as an empty string, so a test can tell "no target yet"
        // from a target's path.
        _targetAtAwake = _target ? _target->Path() : "";
    }
};

struct Marker : engine::Component {};

inline void RegisterSceneTestTypes() {
    engine::ComponentRegistry::Instance().Register<Probe>("Probe");
    engine::ComponentRegistry::Instance().Register<Marker>("Marker");
}

inline std::size_t LiveObjects(const engine::World& world) {
    std::size_t n = 0;
    // The world's list can still hold objects marked as destroyed, hence the check: three objects
    // with one destroyed count as 2.
    for (const auto& o : world.Objects())
        if (!o->IsDestroyed()) ++n;
    return n;
}

}  // namespace test_support
