/*
 * Owns the objects of a running scene and takes their components through waking, stepping and
 * destruction. Objects and components are kept in order of creation serial, and each per-frame
 * callback has a walk list of live components in that same order. Callbacks may create, toggle or
 * destroy things while a loop runs, so state flags are set before callbacks, loops go by index,
 * and destroyed items are only flagged until RemoveDestroyed frees them. Frame drives it: starts,
 * fixed steps, updates, systems, then queued destroys and a requested scene load. One world is
 * current at a time, and switching swaps the per-world handles.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/services.h"
#include "engine/core/trace.h"

namespace engine {
namespace {

// Slack for comparing summed times: a sum that rounding left a hair short of a due time or a fixed
// step still counts as having reached it.
constexpr double kTimeTolerance = 1e-9;

// Maps the originals in a copied tree to their copies. A pointer with no entry comes back
// unchanged, so a copied field that refers to something outside the tree goes on referring to that
// same object.
class MapRemap final : public FieldRemap {
public:
    void Add(Object* original, Object* copy) { _map.emplace(original, copy); }
    Object* Remap(Object* original) const override {
        auto it = _map.find(original);
        return it == _map.end() ? original : it->second;
    }

private:
    std::unordered_map<Object*, Object*> _map;
};

}  // namespace

namespace {

// Live worlds, oldest first: when the current one goes, the newest left becomes current.
std::vector<World*>& LiveWorlds() {
    static std::vector<World*> worlds;
    return worlds;
}

// Compares addresses without reading through the pointer, so it can be asked about a world that
// has already been destroyed.
bool IsLive(const World* world) {
    const std::vector<World*>& live = LiveWorlds();
    return std::find(live.begin(), live.end(), world) != live.end();
}

std::vector<detail::PerWorldHandle>& PerWorldHandles() {
    static std::vector<detail::PerWorldHandle> handles;
    return handles;
}

}  // namespace

// A handle's position in this list is also its slot in each world's _instances, so handles are
// only ever appended.
void detail::KeepPerWorld(PerWorldHandle handle) { PerWorldHandles().push_back(handle); }

// Saves the handles' present values into the outgoing world, then writes the incoming world's
// values over them. With keepOutgoing false the old values are dropped, as the destructor wants
// for a world that is going away.
void World::Switch(World* next, bool keepOutgoing) {
    if (s_current == next) return;
    const std::vector<detail::PerWorldHandle>& handles = PerWorldHandles();
    if (s_current != nullptr && keepOutgoing) {
        s_current->_instances.resize(handles.size());
        for (std::size_t i = 0; i < handles.size(); ++i) s_current->_instances[i] = handles[i].read(handles[i].variable);
    }
    for (std::size_t i = 0; i < handles.size(); ++i) {
        // A handle registered after `next` last saved its values has no slot there yet. With 3
        // saved and 5 registered, the last two are written as empty.
        const bool kept = next != nullptr && i < next->_instances.size();
        handles[i].write(handles[i].variable, kept ? next->_instances[i] : detail::RawHandle{});
    }
    s_current = next;
}

World::World() : World(Services::Current()) {}

// A new world is current as soon as it is constructed; the world before it has its handles saved
// and can be switched back to.
World::World(Services& services) : _random(std::make_unique<engine::Random>()), _services(&services) {
    LiveWorlds().push_back(this);
    Switch(this, true);
}

World::~World() {
    // No callbacks on teardown: the world and everything in it simply go away.
    _components.clear();
    _objects.clear();
    // This world leaves the live list before the switch, so live.back() below cannot be the world
    // being destroyed.
    std::vector<World*>& live = LiveWorlds();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (s_current == this) Switch(live.empty() ? nullptr : live.back(), false);
}

World::Scope::Scope(World& world) : _previous(s_current) { Switch(&world, true); }

World::Scope::~Scope() {
    // The previous world may have been destroyed inside the scope; in that case the current one is
    // left as it is. A null previous means there was none, and that state is restored.
    if (_previous == nullptr || IsLive(_previous)) Switch(_previous, true);
}

// ---------------------------------------------------------------- objects

std::uint64_t World::NextObjectSerial() {
    // Outside any block, serials come from the world's own counter. Inside one they come from the
    // innermost block, which gives late-built objects the places in the order that were set aside
    // for them.
    if (_creatingIn.empty()) return _nextObjectSerial++;
    SerialBlock& block = _creatingIn.back();
    assert(block.object < block.objectEnd && "more objects built than were set aside");
    return block.object++;
}

std::uint64_t World::NextComponentSerial() {
    if (_creatingIn.empty()) return _nextCreationSerial++;
    SerialBlock& block = _creatingIn.back();
    assert(block.component < block.componentEnd && "more components built than were set aside");
    return block.component++;
}

namespace {

// Keeps `list` in serial order: an item with a serial set aside goes where it would have been made.
template <typename List, typename Item, typename SerialOf>
void InsertBySerial(List& list, Item item, std::uint64_t serial, SerialOf serialOf) {
    // The usual new item has the highest serial and is appended without a search. A reserved one
    // is placed by binary search: serial 3 goes between 2 and 6.
    if (list.empty() || serialOf(list.back()) < serial) {
        list.push_back(std::move(item));
        return;
    }
    auto at = std::upper_bound(list.begin(), list.end(), serial,
                               [&](std::uint64_t s, const auto& entry) { return s < serialOf(entry); });
    list.insert(at, std::move(item));
}

}  // namespace

GameObject& World::CreateGameObject(std::string name, Transform* parent) {
    // A new child comes after the ones the parent's file gives it, as it would had they been built.
    if (parent) parent->BuildChildren();
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& object = *owned;
    object._creationSerial = NextObjectSerial();
    InsertBySerial(_objects, std::move(owned), object._creationSerial,
                   [](const std::unique_ptr<GameObject>& o) { return o->_creationSerial; });
    if (parent) {
        // Linked by hand instead of through SetParent: a new transform has no old parent, no world
        // pose to keep and no watches to add to the ancestors' counts.
        object._transform._parent = parent;
        object._transform.MarkChanged();
        parent->_children.push_back(&object._transform);
        // The parent's state is taken over directly, with no callbacks, since the object has no
        // components yet.
        object._activeInHierarchy = parent->GetGameObject()._activeInHierarchy;
    }
    HierarchyChangedAt(&object._transform);
    return object;
}

// Stamps one new version on the transform and its ancestors. If the version goes from 7 to 8, the
// whole chain up to the root reads 8, while siblings keep their older stamps and whatever was
// worked out from them stays valid.
void World::HierarchyChangedAt(Transform* at) {
    ++_hierarchyVersion;
    for (Transform* t = at; t; t = t->_parent) t->_subtreeChangedAt = _hierarchyVersion;
}

void World::ComponentAdded(Component& component) {
    component._creationSerial = NextComponentSerial();
    InsertBySerial(_components, &component, component._creationSerial, [](const Component* c) { return c->_creationSerial; });
    HierarchyChangedAt(&component._gameObject->_transform);
    // The walk lists never hold more than all components: grown with that list, they allocate only when it does.
    for (Walk& walk : _walks)
        if (walk.items.capacity() < _components.capacity()) walk.items.reserve(_components.capacity());
    // While waking is deferred the component only queues; _pendingAwake keeps Activate from waking
    // it before EndDeferAwake gets to it.
    if (_deferDepth > 0) {
        component._pendingAwake = true;
        _deferred.push_back(&component);
        return;
    }
    // On an inactive object the component stays asleep, and Activate wakes it when the object
    // first becomes active.
    if (component._gameObject->_activeInHierarchy) Awaken(component);
}

void World::Awaken(Component& component) {
    // Set before the callback, so that an activation caused by Awake itself does not wake the
    // component a second time.
    component._awoken = true;
    component.Awake();
    // Everything is read again after Awake, which may have disabled or removed the component,
    // deactivated its object, or already brought it live.
    if (component._enabled && !component._removed && component._gameObject->_activeInHierarchy && !component._live)
        EnableComponent(component);
}

void World::EnableComponent(Component& component) {
    // Live and listed before OnEnable runs, so if the callback disables the component again,
    // DisableComponent finds a consistent state to undo.
    component._live = true;
    List(component);
    ++component._enableSerial;
    component.OnEnable();
}

void World::DisableComponent(Component& component) {
    component._live = false;
    // The entries stay in the walk lists until TidyLists runs, because this may be called in the
    // middle of a walk. Walks skip them by the _live flag, and a component enabled again before
    // the tidy keeps its old entries.
    _listsChanged = true;
    component.OnDisable();
}

void World::BeginDeferAwake() { ++_deferDepth; }

void World::EndDeferAwake() {
    assert(_deferDepth > 0);
    // Deferrals nest: only the outermost end wakes anything, so components made by an inner
    // Instantiate wait for the outer one too.
    if (--_deferDepth > 0) return;
    // Awake may create components; with the deferral over they wake at once, so this list only shrinks.
    for (std::size_t i = 0; i < _deferred.size(); ++i) {
        Component* c = _deferred[i];
        c->_pendingAwake = false;
        if (c->_removed) continue;
        // Called for components on inactive objects as well; only Awake waits for the object to be
        // active.
        c->OnFieldsLoaded();
        if (c->_gameObject->_activeInHierarchy && !c->_awoken) Awaken(*c);
    }
    _deferred.clear();
}

// Takes away a subtree without running OnDisable or OnDestroy, for objects whose components have
// not woken yet.
void World::DiscardUnawakened(GameObject& root) {
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    root._transform.DetachFromParent();
    for (GameObject* o : subtree) {
        o->_destroyed = true;
        for (auto& c : o->_components) c->_removed = true;
    }
    // The queue holds plain pointers, so the removed components must leave it before
    // RemoveDestroyed frees them.
    std::erase_if(_deferred, [](Component* c) { return c->_removed; });
    _anyRemoved = true;
    ++_hierarchyVersion;
    RemoveDestroyed();
}

// Sets aside a run of serials for things to be built later. With the next object serial at 10,
// reserving 3 gives 10 to 12, objectEnd is 13, and the next object made outside the block gets 13.
// Inside another block the run is cut from that block's remaining share.
World::SerialBlock World::ReserveSerials(std::size_t objects, std::size_t components) {
    SerialBlock block;
    if (_creatingIn.empty()) {
        block.object = _nextObjectSerial;
        block.component = _nextCreationSerial;
        _nextObjectSerial += objects;
        _nextCreationSerial += components;
    } else {
        SerialBlock& outer = _creatingIn.back();
        block.object = outer.object;
        block.component = outer.component;
        outer.object += objects;
        outer.component += components;
        assert(outer.object <= outer.objectEnd && outer.component <= outer.componentEnd && "set aside more than the block holds");
    }
    block.objectEnd = block.object + objects;
    block.componentEnd = block.component + components;
    return block;
}

// Blocks stack, and each begin needs its matching EndCreatingIn before the enclosing block is used
// again.
void World::BeginCreatingIn(SerialBlock block) { _creatingIn.push_back(block); }

void World::EndCreatingIn() {
    assert(!_creatingIn.empty());
    _creatingIn.pop_back();
}

void World::BuildDeferredChildren(GameObject& object) {
    if (!object._deferredChildren) return;
    // Taken first: a path looked up while they build must not start the same build again.
    std::unique_ptr<DeferredChildren> children = std::move(object._deferredChildren);
    object._transform._childrenDeferred = false;
    children->Build(*this, object);
}

void World::BuildDeferredBelow(GameObject& root) {
    auto& subtree = BorrowScratch();
    subtree.push_back(&root);
    for (std::size_t i = 0; i < subtree.size(); ++i) {
        // Building comes before the child list is read, so children made here join the walk and
        // have their own deferred children built in turn.
        BuildDeferredChildren(*subtree[i]);
        for (Transform* child : subtree[i]->_transform._children) subtree.push_back(&child->GetGameObject());
    }
    ReturnScratch();
}

void World::BuildAllDeferred() {
    // By index: a build inserts its objects after their parent, where this walk still comes.
    for (std::size_t i = 0; i < _objects.size(); ++i) BuildDeferredChildren(*_objects[i]);
}

// Builds only what is about to become active. A child switched off by its own flag is not entered,
// so whatever is deferred beneath it stays unbuilt until it is needed.
void World::BuildBeforeActivation(GameObject& root) {
    auto& subtree = BorrowScratch();
    subtree.push_back(&root);
    for (std::size_t i = 0; i < subtree.size(); ++i) {
        BuildDeferredChildren(*subtree[i]);
        for (Transform* child : subtree[i]->_transform._children)
            if (child->GetGameObject()._activeSelf) subtree.push_back(&child->GetGameObject());
    }
    ReturnScratch();
}

// Appends to `out` and leaves earlier entries alone. It reads the child lists directly, so
// deferred children are neither built nor included.
void World::CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    std::size_t begin = out.size();
    out.push_back(&root);
    for (std::size_t i = begin; i < out.size(); ++i)
        for (Transform* child : out[i]->_transform._children) out.push_back(&child->GetGameObject());
    // Breadth-first order is fine for flags; callbacks want parents before children, which it keeps.
}

// Lends out reusable lists as a stack, since callbacks run during one walk can start another. Each
// list is held by its own pointer, so a reference already lent stays valid when _scratch grows.
// Each borrow needs one ReturnScratch, in reverse order.
std::vector<GameObject*>& World::BorrowScratch() {
    if (_scratchDepth == _scratch.size()) _scratch.push_back(std::make_unique<std::vector<GameObject*>>());
    auto& list = *_scratch[_scratchDepth++];
    list.clear();
    return list;
}

void World::ReturnScratch() { --_scratchDepth; }

// Works in two passes: first the flags of the whole affected subtree, then the callbacks, so that
// a callback sees the final activity of its relatives and not a half-changed tree.
void World::ChangeActivity(GameObject& root, bool active) {
    if (active) BuildBeforeActivation(root);
    auto& changed = BorrowScratch();
    changed.push_back(&root);
    root._activeInHierarchy = active;
    for (std::size_t i = 0; i < changed.size(); ++i) {
        for (Transform* child : changed[i]->_transform._children) {
            GameObject& c = child->GetGameObject();
            bool childActive = active && c._activeSelf;
            // A child whose state does not change ends the descent there. When a root is switched
            // on, a child with its own flag off stays inactive, and so does everything under it.
            if (c._activeInHierarchy == childActive) continue;
            c._activeInHierarchy = childActive;
            changed.push_back(&c);
        }
    }
    for (std::size_t i = 0; i < changed.size(); ++i) {
        GameObject& o = *changed[i];
        if (o._destroyed || o._activeInHierarchy != active) continue;  // a callback toggled it back
        if (active) Activate(o);
        else Deactivate(o);
    }
    ReturnScratch();
}

void World::Activate(GameObject& object) {
    // The size is read again on each pass because Awake may add components to this object.
    for (std::size_t i = 0; i < object._components.size(); ++i) {
        Component& c = *object._components[i];
        if (c._removed || c._pendingAwake) continue;
        if (!c._awoken) {
            Awaken(c);
        } else if (c._enabled && !c._live) {
            EnableComponent(c);
        }
        // A callback has switched the object off again, so its remaining components must not be
        // enabled.
        if (!object._activeInHierarchy) return;
    }
}

void World::Deactivate(GameObject& object) {
    ++object._deactivations;
    for (std::size_t i = 0; i < object._components.size(); ++i) {
        Component& c = *object._components[i];
        if (c._live) DisableComponent(c);
    }
}

void World::Destroy(GameObject& object, float delay) {
    // Only queued; FlushDestroys carries it out. A negative delay counts as 0, and at time 10 a
    // delay of 2 is due at 12. The Ref lets the flush notice a target that has gone in the
    // meantime.
    _pendingDestroys.push_back({Ref<Object>(&object), _time + std::max(0.0f, delay)});
}

void World::Destroy(Component& component, float delay) {
    _pendingDestroys.push_back({Ref<Object>(&component), _time + std::max(0.0f, delay)});
}

void World::ReserveDestroys(std::size_t count) {
    // Promises add up until a scene load resets them: with 3 destroys pending, promising 5 and
    // then 4 makes room for 3 + 9 = 12.
    _destroysPromised += count;
    _pendingDestroys.reserve(_pendingDestroys.size() + _destroysPromised);
}

void World::DontDestroyOnLoad(GameObject& object) {
    // The flag goes on the root because ReloadScene looks only at roots; a child is kept or
    // destroyed along with its root.
    GameObject& root = object._transform.Root().GetGameObject();
    if (&root != &object) LogWarning("DontDestroyOnLoad on a child object keeps its whole root: " + root.Name());
    root._keepAcrossLoads = true;
}

GameObject* World::Find(std::string_view name) const {
    // Logically const: the deferred children exist in the scene, they are only made now.
    const_cast<World*>(this)->BuildAllDeferred();
    for (const auto& o : _objects)
        if (!o->_destroyed && o->_name == name) return o.get();
    return nullptr;
}

// Roots may share a name: if the rest of the path fails under the first match, the search goes on
// to the next root of that name. Inactive objects are found too.
GameObject* World::FindByPath(std::string_view path) const {
    std::size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    // By index: looking down the path may build deferred children into the list.
    for (std::size_t i = 0; i < _objects.size(); ++i) {
        GameObject* o = _objects[i].get();
        if (o->_destroyed || o->_transform._parent || o->_name != rootName) continue;
        if (slash == std::string_view::npos) return o;
        if (Transform* t = o->_transform.Find(path.substr(slash + 1))) return &t->GetGameObject();
    }
    return nullptr;
}

// Sees only active objects and, unlike Find, does not build deferred children first.
GameObject* World::FindWithTag(std::string_view tag) const {
    for (const auto& o : _objects)
        if (!o->_destroyed && o->_activeInHierarchy && o->_tag == tag) return o.get();
    return nullptr;
}

GameObject& World::Instantiate(const GameObject& original) {
    const Transform& t = original.GetTransform();
    return Instantiate(original, t.Position(), t.Rotation());
}

// Copies in stages: objects, then components, then fields, and waking last. References between
// copies can therefore be remapped in any direction, and no Awake runs on a component whose fields
// are still unset.
GameObject& World::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation) {
    // A copy has all of the original; the original itself is the same before and after.
    BuildDeferredBelow(const_cast<GameObject&>(original));
    MapRemap remap;
    struct Pair {
        const Component* original;
        Component* copy;
    };
    std::vector<Pair> components;
    BeginDeferAwake();

    // Objects first, parents before children, so that every reference target exists before fields copy.
    std::vector<std::pair<const GameObject*, GameObject*>> objects;
    auto copyObject = [&](const GameObject& source, Transform* parent) -> GameObject& {
        GameObject& copy = CreateGameObject(source._name, parent);
        copy._tag = source._tag;
        copy._layer = source._layer;
        copy._activeSelf = source._activeSelf;
        // Replaces the state CreateGameObject took from the parent, which did not yet consider the
        // source's own flag.
        copy._activeInHierarchy = source._activeSelf && (!parent || parent->GetGameObject()._activeInHierarchy);
        copy._transform._localPosition = source._transform._localPosition;
        copy._transform._localRotation = source._transform._localRotation;
        copy._transform._localScale = source._transform._localScale;
        copy._transform.MarkChanged();
        remap.Add(const_cast<GameObject*>(&source), &copy);
        remap.Add(const_cast<Transform*>(&source._transform), &copy._transform);
        objects.emplace_back(&source, &copy);
        return copy;
    };
    GameObject& root = copyObject(original, nullptr);
    // The copy has no parent, so its local scale must carry the whole chain: a source of scale 2
    // under a parent of scale 3 gets 6.
    root._transform._localScale = original._transform.LossyScale();
    root._transform._localPosition = position;
    root._transform._localRotation = rotation;
    root._transform.MarkChanged();
    // The list grows as the loop runs: each copied object is visited later in turn, and its
    // children are copied under its copy.
    for (std::size_t i = 0; i < objects.size(); ++i)
        for (const Transform* child : objects[i].first->_transform._children)
            copyObject(child->GetGameObject(), &objects[i].second->_transform);

    for (auto& [source, copy] : objects) {
        for (const auto& c : source->_components) {
            if (c->_removed) continue;
            const ComponentType* type = ComponentRegistry::Instance().Find(*c);
            // A component of an unregistered type is left out with an error while the rest of the
            // copy goes on. It gets no remap entry, so fields that refer to it still point to the
            // original.
            if (!type) {
                LogError("Instantiate: component type not registered on " + source->Path());
                continue;
            }
            Component& made = type->add(*copy);
            made._enabled = c->_enabled;
            remap.Add(const_cast<Component*>(c.get()), &made);
            components.push_back({c.get(), &made});
        }
    }
    // A separate pass, since a field may refer to a component that was added after the one holding
    // it.
    for (const Pair& p : components) {
        const ComponentType* type = ComponentRegistry::Instance().Find(*p.original);
        CopyFields(*type->fields, p.original, p.copy, remap);
    }
    EndDeferAwake();
    return root;
}

// ---------------------------------------------------------------- destroys

void World::FlushDestroys() {
    for (std::size_t i = 0; i < _pendingDestroys.size();) {
        // Entries not yet due are stepped over, not waited for, as the queue is in order of
        // request and not of due time.
        if (_pendingDestroys[i].dueTime > _time + kTimeTolerance) {
            ++i;
            continue;
        }
        Object* target = _pendingDestroys[i].target.Get();
        // Erased before any callback runs, since callbacks may queue more destroys. The index
        // stays put because the next entry has moved into its place, and a new entry that is
        // already due is handled in this same pass.
        _pendingDestroys.erase(_pendingDestroys.begin() + static_cast<std::ptrdiff_t>(i));
        if (!target) continue;
        if (auto* object = dynamic_cast<GameObject*>(target)) DestroyNow(*object);
        else if (auto* component = dynamic_cast<Component*>(target)) DestroyNow(*component);
    }
    RemoveDestroyed();
}

// Runs OnDisable over the whole subtree, then OnDestroy, and only then detaches the root. The
// memory stays until RemoveDestroyed, so walks and callbacks that still hold pointers can read the
// flags.
void World::DestroyNow(GameObject& root) {
    if (root._destroyed) return;
    auto& subtree = BorrowScratch();
    CollectSubtree(root, subtree);
    // Flagged up front, so that a callback destroying an object of the same subtree returns at
    // once.
    for (GameObject* o : subtree) o->_destroyed = true;
    for (GameObject* o : subtree) {
        ++o->_deactivations;
        for (std::size_t i = 0; i < o->_components.size(); ++i)
            if (o->_components[i]->_live) DisableComponent(*o->_components[i]);
    }
    for (GameObject* o : subtree) {
        for (std::size_t i = 0; i < o->_components.size(); ++i) {
            Component& c = *o->_components[i];
            if (c._removed) continue;
            // A component that never woke gets no OnDestroy.
            if (c._awoken) c.OnDestroy();
            c._removed = true;
        }
    }
    ReturnScratch();
    root._transform.DetachFromParent();
    _anyRemoved = true;
    // The detach reports a change only when there was a parent; the disappearance of a root must
    // raise the version as well.
    ++_hierarchyVersion;
}

void World::DestroyNow(Component& component) {
    if (component._removed) return;
    if (component._live) DisableComponent(component);
    if (component._awoken) component.OnDestroy();
    component._removed = true;
    _anyRemoved = true;
    HierarchyChangedAt(&component._gameObject->_transform);
}

void World::RemoveDestroyed() {
    if (!_anyRemoved) return;
    _anyRemoved = false;
    // Order matters: _components and the walk lists hold plain pointers and read flags through
    // them, so both are cleaned before the objects that own the components let them go.
    std::erase_if(_components, [](Component* c) { return c->_removed; });
    TidyLists();
    for (auto& o : _objects)
        if (!o->_destroyed) std::erase_if(o->_components, [](const auto& c) { return c->_removed; });
    std::erase_if(_objects, [](const auto& o) { return o->_destroyed; });
}

// ---------------------------------------------------------------- scenes

void World::SetSceneBuilder(SceneBuilder builder, std::vector<std::string> sceneNames) {
    _sceneBuilder = std::move(builder);
    _sceneNames = std::move(sceneNames);
}

bool World::LoadSceneNow(int buildIndex) {
    if (!_sceneBuilder || buildIndex < 0 || buildIndex >= SceneCount()) {
        LogError("LoadScene: no scene with build index " + std::to_string(buildIndex));
        return false;
    }
    _activeScene = Scene{buildIndex, _sceneNames[static_cast<std::size_t>(buildIndex)]};
    _timeSinceLevelLoad = 0;
    // A start set by StartNextSceneFrom is used once: it puts back the random sequence and the
    // leftover fixed-step time, and is then cleared.
    if (_nextSceneStart) {
        _random->Restore(_nextSceneStart->seed, _nextSceneStart->draws);
        _accumulator = _nextSceneStart->accumulator;
        _nextSceneStart.reset();
    }
    // Taken before the builder runs, so the random numbers it draws are not part of the recorded
    // start.
    _sceneStart = {_random->LatestSeed(), _random->Draws(), _accumulator};
    _destroysPromised = 0;
    const bool built = _sceneBuilder(*this, buildIndex);
    for (std::size_t i = 0; i < _systems.size(); ++i) _systems[i].system->SceneBuilt(*this);
    return built;
}

// Only notes the request; Frame acts on it after the frame's destroys. A second request in the
// same frame replaces the first, and a negative index means none.
void World::LoadScene(int buildIndex) { _requestedScene = buildIndex; }

void World::StartNextSceneFrom(const SceneStart& start) { _nextSceneStart = start; }

void World::ReloadScene(int buildIndex) {
    // A copy, because LoadSceneNow overwrites _activeScene while the events below still need the
    // old one.
    Scene previous = _activeScene;
    for (std::size_t i = 0; i < _objects.size(); ++i) {
        GameObject& o = *_objects[i];
        if (!o._destroyed && !o._transform._parent && !o._keepAcrossLoads) DestroyNow(o);
    }
    // The old objects are freed before the events fire and the new scene is built. Destroys happen
    // here directly and do not wait in the queue.
    RemoveDestroyed();
    Scene next{buildIndex, buildIndex >= 0 && buildIndex < SceneCount() ? _sceneNames[static_cast<std::size_t>(buildIndex)] : std::string()};
    activeSceneChanged.Invoke(previous, next);
    sceneUnloaded.Invoke(previous);
    LoadSceneNow(buildIndex);
}

// ---------------------------------------------------------------- the frame

void World::AddSystem(SystemPhase phase, std::unique_ptr<WorldSystem> system) {
    _systems.push_back({phase, std::move(system)});
}

void World::RunSystems(SystemPhase phase, float deltaTime) {
    // By index: a system may be installed lazily from inside another one's step; it runs from the next pass.
    for (std::size_t i = 0, n = _systems.size(); i < n; ++i)
        if (_systems[i].phase == phase) _systems[i].system->Step(*this, deltaTime);
}

template <typename Hook>
void World::ForEachLive(Hook hook) {
    // Components added during the loop wait for the next one.
    for (std::size_t i = 0, n = _components.size(); i < n; ++i) {
        Component* c = _components[i];
        if (c->_live && !c->_removed) hook(*c);
    }
}

// A walk visits its list as a walk over all components in creation order would: a component that goes
// live behind the walk, or is created during it, waits for the next one; one ahead of it is visited.
void World::List(Component& component) {
    for (std::size_t list = 0; list < kWalkListCount; ++list) {
        const std::uint8_t bit = ListBit(static_cast<WalkList>(list));
        // Skips a list the component is already in, which happens when it was disabled and enabled
        // again before a tidy, or one whose hook it is marked as lacking.
        if ((component._listed & bit) || (component._lackedHooks & bit)) continue;
        if (list == kStartList && component._started) continue;
        component._listed |= bit;
        Walk& walk = _walks[list];
        auto at = std::upper_bound(walk.items.begin(), walk.items.end(), component._creationSerial,
                                   [](std::uint64_t serial, const Component* c) { return serial < c->_creationSerial; });
        const auto index = static_cast<std::size_t>(at - walk.items.begin());
        walk.items.insert(at, &component);
        // An insert at or before the cursor shifts the item being visited, so the cursor moves
        // with it. With serials 10, 20, 30 and the cursor on 20, adding 15 moves the cursor to
        // index 2, still on 20; adding 25 leaves it, and 25 is visited next.
        if (walk.walking && index <= walk.cursor) ++walk.cursor;
    }
}

template <typename Visit>
void World::WalkOver(WalkList list, Visit visit) {
    Walk& walk = _walks[list];
    // A serial taken from the world's counter during the walk is at or above this mark. The list
    // is in serial order, so the first such component ends the walk.
    const std::uint64_t createdBefore = _nextCreationSerial;
    walk.walking = true;
    for (walk.cursor = 0; walk.cursor < walk.items.size(); ++walk.cursor) {
        Component& c = *walk.items[walk.cursor];
        if (c._creationSerial >= createdBefore) break;
        if (c._live && !c._removed) visit(c);
    }
    walk.walking = false;
    if (_listsChanged) TidyLists();
}

// Drops what no longer belongs; a component that goes live again is listed again. Safe during a walk:
// its cursor keeps to the item being visited.
void World::TidyLists() {
    _listsChanged = false;
    for (std::size_t list = 0; list < kWalkListCount; ++list) {
        const std::uint8_t bit = ListBit(static_cast<WalkList>(list));
        Walk& walk = _walks[list];
        std::size_t kept = 0, droppedUpToCursor = 0;
        for (std::size_t i = 0; i < walk.items.size(); ++i) {
            Component* c = walk.items[i];
            const bool stays = c->_live && !c->_removed && !(c->_lackedHooks & bit) && !(list == kStartList && c->_started);
            if (stays) {
                walk.items[kept++] = c;
            } else {
                c->_listed &= static_cast<std::uint8_t>(~bit);
                // Entries dropped up to the cursor pull it back. In A, B, C, D with the cursor on
                // C, dropping A gives index 1, still C; dropping C as well gives 0, and the walk's
                // increment then lands on D.
                if (walk.walking && i <= walk.cursor) ++droppedUpToCursor;
            }
        }
        walk.items.resize(kept);
        // Unsigned wrap is fine: the walk's increment brings the cursor back to the next item.
        if (walk.walking) walk.cursor -= droppedUpToCursor;
    }
}

void World::RunStarts() {
    WalkOver(kStartList, [this](Component& c) {
        if (c._started) return;
        // Set before Start runs and not cleared by a later disable, so Start is not repeated when
        // the component is enabled again. The changed flag lets the tidy after this walk take it
        // off the list.
        c._started = true;
        _listsChanged = true;
        c.Start();
    });
}

void World::Frame(float frameTime) {
    // The clamp comes before the time scale: a long stall counts as kMaxFrameTime at most and a
    // negative time as 0, and the result is then sped up or slowed down.
    const float dt = std::clamp(frameTime, 0.0f, kMaxFrameTime) * _timeScale;
    ++_frameCount;
    _deltaTime = dt;
    _time += dt;
    _timeSinceLevelLoad += dt;
    _services->Tracing().SetClock(_frameCount, _time);

    // 2. Start
    RunStarts();

    // 3. Fixed steps: FixedUpdate, then physics with its trigger messages
    _accumulator += dt;
    // Whole steps are taken and the rest carries over: with a step of 0.02, say, 0.05 runs two and
    // keeps 0.01. A step accepted through the tolerance leaves a tiny negative rest, which the
    // next frame makes up.
    while (_accumulator + kTimeTolerance >= kFixedDeltaTime) {
        _accumulator -= kFixedDeltaTime;
        _inFixedStep = true;
        WalkOver(kFixedUpdateList, [](Component& c) { c.FixedUpdate(); });
        RunSystems(SystemPhase::Physics, kFixedDeltaTime);
        _inFixedStep = false;
    }

    // 4. Update
    WalkOver(kUpdateList, [](Component& c) { c.Update(); });
    // 5.-7. routines, tweens, animators and effects
    RunSystems(SystemPhase::Routines, dt);
    RunSystems(SystemPhase::Tweens, dt);
    RunSystems(SystemPhase::Animators, dt);
    RunSystems(SystemPhase::Effects, dt);
    // 8. LateUpdate
    WalkOver(kLateUpdateList, [](Component& c) { c.LateUpdate(); });

    // 9. End of frame: destroys, a requested scene load (the host draws the frame after it)
    FlushDestroys();
    if (_requestedScene >= 0) {
        int scene = _requestedScene;
        // Cleared before the load, so a LoadScene called while the old scene goes or the new one
        // is built survives until the next frame.
        _requestedScene = -1;
        ReloadScene(scene);
    }
}

void World::ApplicationPause(bool paused) {
    ForEachLive([paused](Component& c) { c.OnApplicationPause(paused); });
}

void World::ApplicationQuit() {
    // Quitting happens once, even if a callback asks for it again. Live components all hear of it
    // before the first object is destroyed, and objects kept across loads are destroyed here too.
    if (_quit) return;
    _quit = true;
    ForEachLive([](Component& c) { c.OnApplicationQuit(); });
    for (std::size_t i = 0; i < _objects.size(); ++i) {
        GameObject& o = *_objects[i];
        if (!o._destroyed && !o._transform._parent) DestroyNow(o);
    }
    RemoveDestroyed();
}

}  // namespace engine
