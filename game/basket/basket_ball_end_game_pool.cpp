#include "game/basket/basket_ball_end_game_pool.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

void BasketBallEndGamePool::Awake() {
    if (!Instance) {
        Instance = this;
        // The scene's pre-placed balls are the first idle ones; their active flags stay as the scene set them.
        for (engine::Transform* child : GetTransform().Children()) _pooledGOList.emplace_back(&child->GetGameObject());
        if (!_objectTemplate)
            engine::LogError("BasketBallEndGamePool on " + GetGameObject().Path() + ": _objectTemplate is not set");
    } else if (Instance.Get() != this) {
        GetWorld().Destroy(GetGameObject());
    }
}

engine::GameObject* BasketBallEndGamePool::TakeObject() {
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
    // A pre-placed ball left active in the scene, or a copy of an active template, is handed out
    // inactive like any other, so that the thrower's activation always restarts its clock.
    ball->SetActive(false);
    ball->GetTransform().SetParent(nullptr, true);
    return ball;
}

void BasketBallEndGamePool::AddObject(engine::GameObject& poolableGO) {
    const bool listed = std::any_of(_pooledGOList.begin(), _pooledGOList.end(),
                                    [&poolableGO](const engine::Ref<engine::GameObject>& idle) { return idle == &poolableGO; });
    if (listed) return;
    _pooledGOList.emplace_back(&poolableGO);
    engine::Transform& ball = poolableGO.GetTransform();
    ball.SetParent(&GetTransform(), true);
    ball.LocalPosition(engine::Vector3::Zero());
    poolableGO.SetActive(false);
}
