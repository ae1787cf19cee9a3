#include "game/runner/destroy.h"

#include "engine/core/fields.h"
#include "engine/core/world.h"

void Destroy::Reflect(engine::Fields<Destroy>& fields) {
    fields.Add("lifetime", &Destroy::lifetime);
}

// The removal is scheduled in play, when the object first activates: its place in the world's list of
// pending destroys is made while the scene loads.
void Destroy::OnFieldsLoaded() { GetWorld().ReserveDestroys(1); }

void Destroy::Awake() { GetWorld().Destroy(GetGameObject(), lifetime); }
