#include "engine/routine/routine_system.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/log.h"

namespace engine {
namespace {

// Frame times are floats summed into a double clock; this absorbs their rounding so that a wait of
// exactly n frames ends on the n-th frame.
constexpr double kTimeTolerance = 1e-5;

}  // namespace

RoutineSystem::~RoutineSystem() {
    // Destroying a root frame also destroys a nested routine it is awaiting, because the awaiter
    // stored in that frame owns the child.
    for (Entry& e : _entries)
        if (e.root) std::exchange(e.root, {}).destroy();
}

void RoutineSystem::Reserve(std::size_t count) {
    if (count <= _entries.size()) return;
    _entries.reserve(count);
    _freeSlots.reserve(_entries.capacity());
    _order.reserve(_entries.capacity());
    // Taken last-in first-out, so the lowest new index is handed out first.
    const std::size_t before = _entries.size();
    _entries.resize(count);
    for (std::size_t i = count; i > before; --i) _freeSlots.push_back(static_cast<std::uint32_t>(i - 1));
}

std::uint32_t RoutineSystem::Allocate() {
    std::uint32_t index;
    if (!_freeSlots.empty()) {
        index = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_entries.size());
        _entries.emplace_back();
        // Room for every slot to be free or in order at once, made while the pool grows: the step
        // that ends more routines than ever before must not grow these lists.
        _freeSlots.reserve(_entries.capacity());
        _order.reserve(_entries.capacity());
    }
    Entry& e = _entries[index];
    if (++e.generation == 0) e.generation = 1;
    e.stopRequested = false;
    return index;
}

RoutineHandle RoutineSystem::Start(Component& owner, Routine routine) {
    // Takes the frame out of the parameter, whose destructor would otherwise destroy it. From here
    // each path must either destroy it or store it in an entry.
    Routine::Handle root = std::exchange(routine._handle, {});
    if (!root) return {};
    GameObject& object = owner.GetGameObject();
    if (object.IsDestroyed() || !object.ActiveInHierarchy()) {
        LogWarning("StartRoutine: object '" + object.Name() + "' is not active; the routine does not run");
        root.destroy();
        return {};
    }
    std::uint32_t index = Allocate();
    Entry& e = _entries[index];
    e.root = root;
    e.owner = Ref<Component>(owner);
    e.deactivations = object.Deactivations();
    e.state = State::Waiting;
    _order.push_back(index);
    // Made before the first step runs: that step may start other routines and grow the table,
    // which leaves `e` dangling.
    RoutineHandle handle(e.owner, index, e.generation);
    Resume(owner.GetWorld(), index);
    return handle;
}

bool RoutineSystem::OwnerAlive(const Entry& entry) const {
    const Component* owner = entry.owner.Get();
    if (!owner) return false;
    const GameObject& object = owner->GetGameObject();
    // Comparing counts catches an object that was switched off and on again between two checks:
    // stored 3, now 4, so the routine ends although the object is active.
    return !object.IsDestroyed() && object.Deactivations() == entry.deactivations;
}

void RoutineSystem::Resume(World& world, std::uint32_t index) {
    // The routine may start or stop routines, so the table can grow: entries are re-read by index.
    _entries[index].state = State::Running;
    Routine::Handle root = _entries[index].root;
    // With nesting, the suspended coroutine is the innermost one, not the root. If it finishes,
    // its final awaiter passes control to its parent within this same call.
    root.promise().resumePoint.resume();

    Entry& e = _entries[index];
    // The step may have deactivated or destroyed its own object, so the owner is checked again
    // before another wait is recorded.
    if (root.done() || e.stopRequested || !OwnerAlive(e)) {
        End(index);
        return;
    }
    e.state = State::Waiting;
    e.resumeAt = world.Time() + static_cast<double>(root.promise().waitSeconds);
    e.waitFrame = world.FrameCount();
}

void RoutineSystem::End(std::uint32_t index) {
    // The entry is emptied and marked Ended before the frame goes, so a Stop made by one of its
    // destructors finds nothing to destroy twice.
    Entry& e = _entries[index];
    Routine::Handle root = std::exchange(e.root, {});
    e.state = State::Ended;
    e.owner.Reset();
    // Last: destroying the frame runs the destructors of its locals, which may start other routines.
    if (root) root.destroy();
}

void RoutineSystem::Step(World& world, float /*deltaTime*/) {
    const double now = world.Time();
    const std::int64_t frame = world.FrameCount();
    // Routines started during this loop are past `count`: their first step already ran.
    for (std::size_t k = 0, count = _order.size(); k < count; ++k) {
        // Reached by position, since a resumed routine may append to _order and move its storage.
        std::uint32_t index = _order[k];
        const Entry& e = _entries[index];
        if (e.state != State::Waiting) continue;
        if (!OwnerAlive(e)) {
            End(index);
            continue;
        }
        // A wait of 0 begun in frame 7 is held back in frame 7 and resumes in frame 8. With
        // resumeAt 2.5, a clock of 2.499995 is close enough, as adding the tolerance gives
        // 2.500005.
        if (e.waitFrame >= frame || now + kTimeTolerance < e.resumeAt) continue;
        Resume(world, index);
    }
    // Slots are freed only as they leave _order. Freed sooner, a slot could be taken by a new
    // routine and stand in the order twice.
    std::erase_if(_order, [this](std::uint32_t index) {
        Entry& e = _entries[index];
        if (e.state != State::Ended) return false;
        e.state = State::Free;
        _freeSlots.push_back(index);
        return true;
    });
}

RoutineSystem::Entry* RoutineSystem::Find(const RoutineHandle& handle) {
    if (handle._generation == 0 || handle._index >= _entries.size()) return nullptr;
    Entry& e = _entries[handle._index];
    if (e.generation != handle._generation) return nullptr;
    // An ended slot keeps its generation until Allocate reuses it, so matching generations alone
    // do not prove that the routine lives.
    if (e.state != State::Waiting && e.state != State::Running) return nullptr;
    return &e;
}

const RoutineSystem::Entry* RoutineSystem::Find(const RoutineHandle& handle) const {
    return const_cast<RoutineSystem*>(this)->Find(handle);
}

void RoutineSystem::Stop(const RoutineHandle& handle) {
    Entry* e = Find(handle);
    if (!e) return;
    if (e->state == State::Running) {
        e->stopRequested = true;  // its frame is executing: it ends when it next suspends
        return;
    }
    End(handle._index);
}

void RoutineSystem::StopAll(const Component& owner) {
    const Ref<Component> target(owner);
    // The size is read afresh each round and entries by index, because End can run destructors
    // that start routines and grow the table.
    for (std::uint32_t index = 0; index < _entries.size(); ++index) {
        Entry& e = _entries[index];
        if (e.owner.RawIndex() != target.RawIndex() || e.owner.RawGeneration() != target.RawGeneration()) continue;
        if (e.state == State::Running) e.stopRequested = true;
        else if (e.state == State::Waiting) End(index);
    }
}

bool RoutineSystem::IsRunning(const RoutineHandle& handle) const {
    const Entry* e = Find(handle);
    // Turns false as soon as a stop is requested, even while the routine's frame is still
    // executing.
    return e && !e->stopRequested && OwnerAlive(*e);
}

std::size_t RoutineSystem::RunningCount() const {
    return static_cast<std::size_t>(std::count_if(_entries.begin(), _entries.end(), [this](const Entry& e) {
        return (e.state == State::Waiting || e.state == State::Running) && !e.stopRequested && OwnerAlive(e);
    }));
}

RoutineSystem& Routines(World& world) { return world.SystemOf<RoutineSystem>(SystemPhase::Routines); }

void InstallRoutines(World& world) { Routines(world); }

RoutineHandle StartRoutine(Component& owner, Routine routine) {
    return Routines(owner.GetWorld()).Start(owner, std::move(routine));
}

void StopRoutine(const RoutineHandle& handle) {
    // Without the owner there is no path to its world; Step ends such a waiting routine when
    // OwnerAlive fails.
    if (Component* owner = handle._owner.Get()) Routines(owner->GetWorld()).Stop(handle);
}

void StopAllRoutines(Component& owner) {
    // Looks the system up without installing it: where none exists, there is nothing to stop.
    if (RoutineSystem* system = owner.GetWorld().GetSystem<RoutineSystem>()) system->StopAll(owner);
}

bool RoutineHandle::IsRunning() const {
    const Component* owner = _owner.Get();
    if (!owner) return false;
    const RoutineSystem* system = owner->GetWorld().GetSystem<RoutineSystem>();
    return system && system->IsRunning(*this);
}

}  // namespace engine
