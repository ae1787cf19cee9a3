// The shot balls. Idle balls sit inactive under the pool object at its origin; the pool hands out the
// first idle one and copies the template only when none is idle, so over a whole session there are
// never more balls than were once in the air together. A ball is handed out still inactive: the thrower
// places it first and then activates it, which restarts the ball's own clock. The first live pool
// registers; a later one removes its own scene object.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

class BasketBallEndGamePool final : public engine::Component {
public:
    static inline engine::Ref<BasketBallEndGamePool> Instance;

    // An inactive ball without a parent, at its current world pose. nullptr only when the pool is
    // empty and has no template (reported when the pool wakes).
    engine::GameObject* TakeObject();
    // Takes a ball back (inactive, under the pool at its origin); a ball already idle here is left alone.
    void AddObject(engine::GameObject& poolableGO);

    // Idle balls, in the order they came back.
    const std::vector<engine::Ref<engine::GameObject>>& PooledObjects() const { return _pooledGOList; }
    // Copies of the template made since the pool woke; the pool owns these plus the pre-placed balls.
    std::size_t CopiesMade() const { return _copiesMade; }

    static void Reflect(engine::Fields<BasketBallEndGamePool>& fields) {
        fields.Add("_pooledGOList", &BasketBallEndGamePool::_pooledGOList);
        fields.Add("_objectTemplate", &BasketBallEndGamePool::_objectTemplate);
    }

protected:
    void Awake() override;

private:
    std::vector<engine::Ref<engine::GameObject>> _pooledGOList;
    engine::Ref<engine::GameObject> _objectTemplate;
    std::size_t _copiesMade = 0;
};
