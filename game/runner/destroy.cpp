#include "game/runner/destroy.h"

#include "engine/core/world.h"

// The removal is scheduled in play, when the object first activates: its place in the world's list of
// pending destroys is made while the scene loads.
void Destroy::OnFieldsLoaded() { GetWorld().ReserveDestroys(1); }

void Destroy::Awake() { GetWorld().Destroy(GetGameObject(), lifetime); }
