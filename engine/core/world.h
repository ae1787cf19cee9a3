// The world: owns the scene objects, runs the frame in the documented order, holds time, the shared
// random generator and this frame's input, and performs deferred destroys and scene reloads.
//
// Frame order (World::Frame):
//   1. input and application events (the backend, before Frame)
//   2. Start of components that became live and have not started, in creation order
//   3. fixed steps of 0.02 s for the accumulated frame time: FixedUpdate, then the physics system
//   4. Update          5. timed routines       6. tweens       7. animators, then effects
//   8. LateUpdate      9. end of frame: due destroys, a requested scene load
// The host draws the world as it stands after the frame (after Runtime::Step).
// Loops visit only what existed when they began; creations and destroys during a loop are deferred.
#pragma once

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/calendar_date.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/instance_ref.h"

namespace engine {

class Random;
class Services;

// A phase hook run by the frame: the engine modules (physics, routines, tweens, ...) plug in here so
// that the core depends on none of them.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void Step(World& world, float deltaTime) = 0;
    // After a scene is built: room for what it holds, so that objects first activated in play join
    // without allocating.
    virtual void SceneBuilt(World& /*world*/) {}
};

enum class SystemPhase { Physics, Routines, Tweens, Animators, Effects };

struct Scene {
    int buildIndex = -1;
    std::string name;
};

class World {
public:
    static constexpr float kFixedDeltaTime = 0.02f;
    static constexpr float kMaxFrameTime = 1.0f / 3.0f;

    // Plays with the services current when it is made (the standby ones outside any runtime).
    World();
    // Plays with `services`, which outlive it (a runtime's own).
    explicit World(Services& services);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world game code talks to: the one a Scope made current, else the most recently created live one.
    static World& Current() {
        assert(s_current && "no current World");
        return *s_current;
    }
    static bool HasCurrent() { return s_current != nullptr; }

    // Makes a world the current one while it lives (a runtime's frame), then puts back the one before
    // if that still lives. Each switch also swaps the values of the program's InstanceRefs.
    class Scope {
    public:
        explicit Scope(World& world);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        World* _previous;
    };

    // The trace, log, store, backends and registries this world plays with.
    Services& GetServices() const { return *_services; }

    // ---- objects
    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
    // Takes effect at the end of the frame in which `delay` seconds have passed.
    void Destroy(GameObject& object, float delay = 0);
    void Destroy(Component& component, float delay = 0);
    // Room for `count` more destroys pending at once, on top of those promised since the scene loaded:
    // a component that schedules its own removal in play calls it from OnFieldsLoaded.
    void ReserveDestroys(std::size_t count);
    // A deep copy of `original`, placed at its world pose without a parent; references into the copied
    // subtree point at the copies.
    GameObject& Instantiate(const GameObject& original);
    GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation);
    void DontDestroyOnLoad(GameObject& object);
    // First live object with that name (roots and children, creation order). Builds every deferred
    // child first (see deferred_children.h), so not to be called while walking Objects().
    GameObject* Find(std::string_view name) const;
    // An object by its path from a root ("Runner/Stack/Slot1").
    GameObject* FindByPath(std::string_view path) const;
    GameObject* FindWithTag(std::string_view tag) const;
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return _objects; }
    template <typename T>
    T* FindObjectOfType() const {
        for (const auto& o : _objects)
            if (!o->_destroyed && o->_activeInHierarchy)
                if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    // Components created inside a deferral get OnFieldsLoaded and then Awake/OnEnable, in creation
    // order, when the outermost deferral ends: a loader creates everything and sets fields first.
    void BeginDeferAwake();
    void EndDeferAwake();
    // Removes objects created in a deferral that failed, without any callback.
    void DiscardUnawakened(GameObject& object);

    // Creation serials set aside for objects and components made later (children a scene file defers),
    // so that they take the places in creation order that building them now would have given them.
    struct SerialBlock {
        std::uint64_t object = 0, objectEnd = 0;
        std::uint64_t component = 0, componentEnd = 0;
    };
    // Taken from the block being created in, if any, else from the world's counters.
    SerialBlock ReserveSerials(std::size_t objects, std::size_t components);
    // Objects and components created until EndCreatingIn take their serials from `block`, in order.
    void BeginCreatingIn(SerialBlock block);
    void EndCreatingIn();
    // Builds what `object` defers, if anything: the children it would have had from the start.
    void BuildDeferredChildren(GameObject& object);
    // Everything deferred under `root`, or in the whole world.
    void BuildDeferredBelow(GameObject& root);
    void BuildAllDeferred();

    // ---- scenes
    using SceneBuilder = std::function<bool(World&, int buildIndex)>;
    void SetSceneBuilder(SceneBuilder builder, std::vector<std::string> sceneNames);
    // Builds a scene now (start-up); false if the builder failed.
    bool LoadSceneNow(int buildIndex);
    // Reloads at the end of this frame.
    void LoadScene(int buildIndex);
    const Scene& ActiveScene() const { return _activeScene; }
    // What a scene's play follows from besides its frames: the shared generator and the fixed steps'
    // clock as its load found them. A replay starts its scene from the recorded one's.
    struct SceneStart {
        std::uint32_t seed = 0;
        std::uint64_t draws = 0;
        double accumulator = 0;
    };
    const SceneStart& ActiveSceneStart() const { return _sceneStart; }
    // The next load starts from `start` instead of from where play has left things.
    void StartNextSceneFrom(const SceneStart& start);
    int SceneCount() const { return static_cast<int>(_sceneNames.size()); }
    Event<Scene, Scene> activeSceneChanged;
    Event<Scene> sceneUnloaded;

    // ---- the frame
    void Frame(float frameTime);
    void ApplicationPause(bool paused);
    // OnApplicationQuit to every live component, then every object is disabled and destroyed.
    void ApplicationQuit();
    bool HasQuit() const { return _quit; }

    void AddSystem(SystemPhase phase, std::unique_ptr<WorldSystem> system);
    // The world's system of type T, added in `phase` on first use: a module works even when nobody
    // installed it up front.
    template <typename T>
    T& SystemOf(SystemPhase phase) {
        if (T* system = GetSystem<T>()) return *system;
        auto owned = std::make_unique<T>();
        T& system = *owned;
        AddSystem(phase, std::move(owned));
        return system;
    }
    template <typename T>
    T* GetSystem() const {
        // Asked for every frame by some (the sounds' state): a pointer compare per system instead of a
        // dynamic_cast each, which compares type names. Systems are never removed.
        static const char key = 0;
        for (const KnownSystem& known : _knownSystems)
            if (known.key == &key) return static_cast<T*>(known.system);
        for (const auto& entry : _systems) {
            if (auto* t = dynamic_cast<T*>(entry.system.get())) {
                _knownSystems.push_back({&key, t});
                return t;
            }
        }
        return nullptr;
    }

    // ---- time, randomness, input
    float DeltaTime() const { return _inFixedStep ? kFixedDeltaTime : _deltaTime; }
    float FixedDeltaTime() const { return kFixedDeltaTime; }
    double Time() const { return _time; }
    float TimeSinceLevelLoad() const { return static_cast<float>(_timeSinceLevelLoad); }
    // Game time per frame time (1: normal). At 0 the game stands still: no fixed steps, and routines,
    // tweens, animators and effects advance by nothing, while input, Update and the UI still run, so a
    // panel over a paused game keeps working. The frame count goes on.
    float TimeScale() const { return _timeScale; }
    void TimeScale(float value) { _timeScale = value > 0 ? value : 0.0f; }
    std::int64_t FrameCount() const { return _frameCount; }
    engine::Random& Random() { return *_random; }
    // Grows whenever an object gains or loses a child or a component, so that what is worked out from a
    // subtree (a canvas's panels) can be kept until it changes.
    std::uint64_t HierarchyVersion() const { return _hierarchyVersion; }
    InputState& Input() { return _input; }
    const InputState& Input() const { return _input; }
    // The device's date, as the runtime last read it from the platform.
    CalendarDate Today() const { return _today; }
    void Today(CalendarDate date) { _today = date; }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    // Grows the hierarchy version and stamps it on `at` and every transform above it (Transform::SubtreeChangedAt).
    void HierarchyChangedAt(Transform* at);

    // The phases' walks go over short lists instead of every component: the live components that have
    // not started, and for each per-frame hook the live ones that may have it (a component leaves once
    // the base hook ran: its type has none). Each list is in creation order.
    enum WalkList : std::size_t { kStartList, kFixedUpdateList, kUpdateList, kLateUpdateList, kWalkListCount };
    static constexpr std::uint8_t ListBit(WalkList list) { return static_cast<std::uint8_t>(1u << list); }
    struct Walk {
        std::vector<Component*> items;
        std::size_t cursor = 0;  // the item being visited, while walking
        bool walking = false;
    };

    struct PendingDestroy {
        Ref<Object> target;
        double dueTime;
    };
    struct SystemEntry {
        SystemPhase phase;
        std::unique_ptr<WorldSystem> system;
    };

    void ComponentAdded(Component& component);
    std::uint64_t NextObjectSerial();
    std::uint64_t NextComponentSerial();
    // Before a subtree turns active: what it defers exists, still inactive, so that it wakes as it would have.
    void BuildBeforeActivation(GameObject& root);
    void Awaken(Component& component);
    // Sets the cached hierarchy activity of `root`'s subtree, then runs Awake/OnEnable or OnDisable
    // for what changed, parents first.
    void ChangeActivity(GameObject& root, bool active);
    void Activate(GameObject& object);
    void Deactivate(GameObject& object);
    void CollectSubtree(GameObject& root, std::vector<GameObject*>& out);
    std::vector<GameObject*>& BorrowScratch();
    void ReturnScratch();
    void EnableComponent(Component& component);
    void DisableComponent(Component& component);
    void RunSystems(SystemPhase phase, float deltaTime);
    void RunStarts();
    template <typename Hook>
    void ForEachLive(Hook hook);
    void List(Component& component);
    template <typename Visit>
    void WalkOver(WalkList list, Visit visit);
    void ListsChanged() { _listsChanged = true; }
    void TidyLists();
    void FlushDestroys();
    void DestroyNow(GameObject& object);
    void DestroyNow(Component& component);
    void RemoveDestroyed();
    void ReloadScene(int buildIndex);

    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<Component*> _components;  // creation order
    std::uint64_t _nextCreationSerial = 0;
    std::uint64_t _nextObjectSerial = 0;
    std::vector<SerialBlock> _creatingIn;  // innermost last
    Walk _walks[kWalkListCount];
    bool _listsChanged = false;  // a listed component went off, was removed, or lacks a hook
    std::uint64_t _hierarchyVersion = 0;
    std::vector<Component*> _deferred;
    int _deferDepth = 0;
    std::vector<PendingDestroy> _pendingDestroys;
    std::size_t _destroysPromised = 0;  // by ReserveDestroys since the scene loaded
    bool _anyRemoved = false;
    // Subtree lists, one per nesting level of callbacks, reused so that toggling costs no allocation.
    // Each list on its own, so that nested borrows keep the outer lists in place.
    std::vector<std::unique_ptr<std::vector<GameObject*>>> _scratch;
    std::size_t _scratchDepth = 0;

    std::vector<SystemEntry> _systems;
    struct KnownSystem {
        const void* key;  // one per type asked for
        void* system;
    };
    mutable std::vector<KnownSystem> _knownSystems;
    SceneBuilder _sceneBuilder;
    std::vector<std::string> _sceneNames;
    Scene _activeScene;
    int _requestedScene = -1;
    SceneStart _sceneStart;
    std::optional<SceneStart> _nextSceneStart;

    float _deltaTime = 0;
    float _timeScale = 1;
    double _time = 0;
    double _timeSinceLevelLoad = 0;
    double _accumulator = 0;
    bool _inFixedStep = false;
    std::int64_t _frameCount = 0;
    bool _quit = false;
    std::unique_ptr<engine::Random> _random;  // behind a pointer: <random> stays out of every component
    InputState _input;
    Services* _services;
    // The InstanceRefs' values while another world is current (instance_ref.h).
    std::vector<detail::RawHandle> _instances;
    // Makes `next` current; the outgoing world's InstanceRef values are put aside unless it is ending.
    static void Switch(World* next, bool keepOutgoing);
    CalendarDate _today;
    // Read by every DeltaTime() and Destroy() of game code: inline, not a call.
    static inline World* s_current = nullptr;
};

// Shorthands for game code, on the current world.
inline float DeltaTime() { return World::Current().DeltaTime(); }
inline float FixedDeltaTime() { return World::Current().FixedDeltaTime(); }
inline float TimeSinceLevelLoad() { return World::Current().TimeSinceLevelLoad(); }
inline engine::Random& SharedRandom() { return World::Current().Random(); }
inline void Destroy(GameObject& object, float delay = 0) { World::Current().Destroy(object, delay); }
inline void Destroy(Component& component, float delay = 0) { World::Current().Destroy(component, delay); }
inline GameObject& Instantiate(const GameObject& original) { return World::Current().Instantiate(original); }

}  // namespace engine
