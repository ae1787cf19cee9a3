#include "game/runner/destroy.h"

#include "engine/core/world.h"

void Destroy::Awake() { GetWorld().Destroy(GetGameObject(), lifetime); }
