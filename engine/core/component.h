// The base of every behaviour on a scene object. The World calls the lifecycle hooks in the frame order
// (Awake, OnEnable, Start, FixedUpdate, triggers, Update, LateUpdate, OnDisable, OnDestroy).
#pragma once

#include <cstdint>

#include "engine/core/object.h"

namespace engine {

class Collider;
class GameObject;
class Transform;
class World;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& GetGameObject() const { return *_gameObject; }
    Transform& GetTransform() const;
    World& GetWorld() const;

    bool Enabled() const { return _enabled; }
    void Enabled(bool value);
    // Enabled, awake and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const { return _live; }
    // Grows at each OnEnable, so that a system can tell a re-enable from staying enabled.
    std::uint32_t EnableSerial() const { return _enableSerial; }

    template <typename T>
    T* GetComponent() const;

    // Trigger messages reach components even while they are disabled. The base ones note that the
    // type has none, so that the physics skips the call from then on.
    virtual void OnTriggerEnter(Collider& other);
    virtual void OnTriggerStay(Collider& other);
    bool MayHearTriggerEnter() const { return !(_lackedHooks & kLacksTriggerEnter); }
    bool MayHearTriggerStay() const { return !(_lackedHooks & kLacksTriggerStay); }
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

protected:
    // Once the fields of a component made by a scene load or a template copy are in place, before its
    // Awake, inactive objects included. Set-up that allocates goes here, so that an object first
    // activated in play need not; it must not create, destroy or activate anything.
    virtual void OnFieldsLoaded() {}
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base per-frame hooks do nothing but tell the world that this component's type has no such hook,
    // so that it is not called again; an override never calls them.
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class World;
    friend class GameObject;

    void LacksHook(std::uint8_t hookBit);
    // Bits of _lackedHooks above the world's walk lists.
    static constexpr std::uint8_t kLacksTriggerEnter = 1u << 6;
    static constexpr std::uint8_t kLacksTriggerStay = 1u << 7;

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _live = false;  // OnEnable ran and OnDisable has not
    bool _started = false;
    bool _removed = false;  // destroyed; gone at the end of the frame
    bool _pendingAwake = false;  // created inside a deferral
    std::uint8_t _lackedHooks = 0;  // per-frame hooks found to be the base ones (World::kUpdateList, ...)
    std::uint8_t _listed = 0;       // the world's walk lists that hold this component
    std::uint32_t _enableSerial = 0;
    std::uint64_t _creationSerial = 0;  // creation order in the world
};

}  // namespace engine

// Component::GetComponent is defined with GameObject.
#include "engine/core/game_object.h"
