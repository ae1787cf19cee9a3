#include "game/util/get_random_object.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

namespace random_pick_detail {

int RandomIndex(int count) { return engine::SharedRandom().Range(0, count); }

void LogEmptyList() { engine::LogError("THE GIVEN LIST IS EMPTY!!"); }

void LogNoChild() { engine::LogError("NO CHILD FOUND , RETURNING NULL."); }

// The two texts differ in one character on purpose: a hyphen for a one-element collection, a full stop
// otherwise, so a log line tells which case refused the removal.
void WarnReadOnly(bool singleElement) {
    engine::LogWarning(singleElement
                           ? "CANT REMOVE FROM READ-ONLY COLLECTION-(For Arrays You need to remove manually)"
                           : "CANT REMOVE FROM READ-ONLY COLLECTION.(For Arrays You need to remove manually)");
}

}  // namespace random_pick_detail

std::vector<engine::Transform*> GetRandomObject::GetChildren(const engine::Transform& transform) {
    if (transform.ChildCount() == 0) {
        random_pick_detail::LogNoChild();
        return {};
    }
    return std::vector<engine::Transform*>(transform.Children().begin(), transform.Children().end());
}

engine::Transform* GetRandomObject::GetRandomChild(const engine::Transform& transform,
                                                   std::span<engine::Transform* const> exception) {
    if (transform.ChildCount() == 0) {
        random_pick_detail::LogNoChild();
        return nullptr;
    }
    std::vector<engine::Transform*> children = GetChildren(transform);
    auto readOnly = CollectionView<engine::Transform*>(std::span<engine::Transform* const>(children));
    return GetRandom(readOnly, false, exception).value_or(nullptr);
}
