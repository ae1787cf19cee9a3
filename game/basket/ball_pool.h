// A pool of balls copied from one template. Idle balls sit inactive under the pool object at its
// origin; the pool hands out the first idle one and copies the template only when none is idle, so in
// steady play no ball is made or destroyed. The first live pool of a kind registers in its Instance; a
// later one removes its own scene object. The kinds differ in whether a ball is handed out active.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/game_object.h"
#include "engine/core/instance_ref.h"
#include "engine/core/object.h"

// What every kind shares; a kind is BallPool<Kind> below.
class BallPoolBase : public engine::Component {
public:
    // A ball without a parent, at its current world pose, active or inactive by the kind. nullptr only
    // when the pool is empty and has no template (reported when the pool wakes).
    engine::GameObject* TakeObject();
    // Takes a ball back (inactive, under the pool at its origin); a ball already idle here is left alone.
    void AddObject(engine::GameObject& poolableGO);

    // Idle balls, in the order they came back.
    const std::vector<engine::Ref<engine::GameObject>>& PooledObjects() const { return _pooledGOList; }
    // Copies of the template made since the pool woke; the pool owns these plus the pre-placed balls.
    std::size_t CopiesMade() const { return _copiesMade; }

    static void Reflect(engine::Fields<BallPoolBase>& fields);

protected:
    enum class HandOut { Active, Inactive };
    BallPoolBase(const char* kindName, HandOut handOut) : _kindName(kindName), _handOut(handOut) {}

    // The registered pool takes the scene's pre-placed balls as its first idle ones (their active flags
    // stay as the scene set them); a later one removes its own scene object.
    void TakePlacedBalls();
    void DestroyDuplicate();

private:
    const char* _kindName;
    HandOut _handOut;
    std::vector<engine::Ref<engine::GameObject>> _pooledGOList;
    engine::Ref<engine::GameObject> _objectTemplate;
    std::size_t _copiesMade = 0;
};

template <typename Kind>
class BallPool : public BallPoolBase {
public:
    static inline engine::InstanceRef<Kind> Instance;

protected:
    using BallPoolBase::BallPoolBase;

    void Awake() override {
        if (!Instance) {
            Instance = static_cast<Kind*>(this);
            TakePlacedBalls();
        } else if (Instance.Get() != this) {
            DestroyDuplicate();
        }
    }
};
