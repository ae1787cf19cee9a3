#include "game/basket/ball_pool.h"

#include <algorithm>
#include <string>

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

void BallPoolBase::Reflect(engine::Fields<BallPoolBase>& fields) {
    fields.Add("_pooledGOList", &BallPoolBase::_pooledGOList);
    fields.Add("_objectTemplate", &BallPoolBase::_objectTemplate);
}

void BallPoolBase::TakePlacedBalls() {
    for (engine::Transform* child : GetTransform().Children()) _pooledGOList.emplace_back(&child->GetGameObject());
    if (!_objectTemplate)
        engine::LogError(std::string(_kindName) + " on " + GetGameObject().Path() + ": _objectTemplate is not set");
}

void BallPoolBase::DestroyDuplicate() { GetWorld().Destroy(GetGameObject()); }

engine::GameObject* BallPoolBase::TakeObject() {
    engine::GameObject* ball = nullptr;
    // An entry destroyed by someone else is dropped rather than handed out.
    while (!ball && !_pooledGOList.empty()) {
        ball = _pooledGOList.front().Get();
        _pooledGOList.erase(_pooledGOList.begin());
    }
    if (!ball) {
        const engine::GameObject* original = _objectTemplate.Get();
        if (!original) return nullptr;
        // The copy joins the list only when it comes back: the pool grows by use, never shrinks.
        ball = &GetWorld().Instantiate(*original);
        ++_copiesMade;
    }
    // An inactive kind hands out a pre-placed ball left active in the scene, or a copy of an active
    // template, inactive like any other.
    ball->SetActive(_handOut == HandOut::Active);
    ball->GetTransform().SetParent(nullptr, true);
    return ball;
}

void BallPoolBase::AddObject(engine::GameObject& poolableGO) {
    const bool listed = std::any_of(_pooledGOList.begin(), _pooledGOList.end(),
                                    [&poolableGO](const engine::Ref<engine::GameObject>& idle) { return idle == &poolableGO; });
    if (listed) return;
    _pooledGOList.emplace_back(&poolableGO);
    engine::Transform& ball = poolableGO.GetTransform();
    ball.SetParent(&GetTransform(), true);
    ball.LocalPosition(engine::Vector3::Zero());
    poolableGO.SetActive(false);
}
