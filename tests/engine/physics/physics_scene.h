// Small builders for physics tests: colliders on fresh objects, a trigger journal, whole fixed steps.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace test_support {

// One frame of exactly one fixed step.
inline void ExpectNear(engine::Vector3 actual, engine::Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Each pass advances the world by one fixed step, so count is the number of physics steps; zero
// leaves the world as it is.
inline void Steps(engine::World& world, int count = 1) {
    for (int i = 0; i < count; ++i) world.Frame(engine::World::kFixedDeltaTime);
}

// Writes "Enter A<B" / "Stay A<B" (receiver < other) into a shared journal.
class TriggerLog : public engine::Component {
public:
    // Shared by every TriggerLog and not owned by them. While it is null, messages are dropped but
    // the callbacks still run.
    static inline std::vector<std::string>* journal = nullptr;

    // An empty label stands for the object's name, looked up when an entry is written. A label of
    // its own tells apart several logs that would otherwise share a name.
    explicit TriggerLog(std::string label = {}) : _label(std::move(label)) {}

    std::function<void(engine::Collider&)> onEnter;  // runs after the entry is written
    std::function<void(engine::Collider&)> onStay;   // likewise after a stay

    void OnTriggerEnter(engine::Collider& other) override {
        // Written before the callback, so that entries caused by the callback follow this one, and
        // the other object's name is read before the callback can change or destroy that object.
        Write("Enter", other);
        if (onEnter) onEnter(other);
    }
    void OnTriggerStay(engine::Collider& other) override {
        Write("Stay", other);
        if (onStay) onStay(other);
    }

private:
    // The receiver stands on the left: a log on "Runner" entered by "Coin" writes "Enter
    // Runner<Coin".
    void Write(const char* what, engine::Collider& other) {
        std::string self = _label.empty() ? GetGameObject().Name() : _label;
        if (journal) journal->push_back(std::string(what) + " " + self + "<" + other.GetGameObject().Name());
    }
    std::string _label;
};

// Collects entries for as long as it lives. The destructor sets the shared pointer to null and
// does not restore an earlier one, so use one journal at a time.
struct TriggerJournal {
    std::vector<std::string> lines;
    TriggerJournal() { TriggerLog::journal = &lines; }
    ~TriggerJournal() { TriggerLog::journal = nullptr; }
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        // Swapping with an empty vector also clears the journal, so each call returns only what
        // was written since the last one.
        out.swap(lines);
        return out;
    }
};

// The position is local: relative to the parent if one is given, otherwise the same as the world
// position. It is set before the collider is added.
inline engine::SphereCollider& AddSphere(engine::World& world, const std::string& name, engine::Vector3 position, float radius,
                                 bool trigger = false, engine::Transform* parent = nullptr) {
    engine::GameObject& object = world.CreateGameObject(name, parent);
    object.GetTransform().LocalPosition(position);
    auto& sphere = object.AddComponent<engine::SphereCollider>();
    sphere.Radius(radius);
    sphere.IsTrigger(trigger);
    return sphere;
}

// Takes full edge lengths and not half extents: a box of height 1 at y = -0.5 has its top at y =
// 0. There is no parent, so position and angles are those in the world.
inline engine::BoxCollider& AddBox(engine::World& world, const std::string& name, engine::Vector3 position, engine::Vector3 size,
                           engine::Vector3 eulerDegrees = {}, bool trigger = false) {
    engine::GameObject& object = world.CreateGameObject(name);
    object.GetTransform().LocalPosition(position);
    object.GetTransform().LocalEulerAngles(eulerDegrees);
    auto& box = object.AddComponent<engine::BoxCollider>();
    box.Size(size);
    box.IsTrigger(trigger);
    return box;
}

}  // namespace test_support
