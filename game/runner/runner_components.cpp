#include "game/runner/runner_components.h"

#include "engine/core/component_registry.h"
#include "game/runner/stack_controller.h"
#include "game/runner/stack_object.h"
#include "game/runner/stack_slot.h"
// ---- forward run, camera, scenery and obstacles: includes below this line
#include "game/runner/band_handler.h"
#include "game/runner/bounce_object.h"
#include "game/runner/camera_follower.h"
#include "game/runner/destroy.h"
#include "game/runner/forwards_movement.h"
#include "game/runner/oil_obstacle.h"
#include "game/runner/particle_shruken.h"
#include "game/runner/random_jumper.h"
#include "game/runner/road_material_handler.h"
// ---- end of forward run, camera, scenery and obstacles includes

void RegisterRunnerComponents() {
    auto& registry = engine::ComponentRegistry::Instance();
    // The stack and its balls.
    registry.Register<StackController>("StackController");
    registry.Register<StackObject>("StackObject");
    registry.Register<StackSlot>("StackSlot");
    // ---- forward run, camera, scenery and obstacles: registrations below this line
    registry.Register<ForwardsMovement>("ForwardsMovement");
    registry.Register<CameraFollower>("CameraFollower");
    registry.Register<Ortelune::RoadMaterialHandler>("RoadMaterialHandler");
    registry.Register<BandHandler>("BandHandler");
    registry.Register<OilObstacle>("OilObstacle");
    registry.Register<BounceObject>("BounceObject");
    registry.Register<RandomJumper>("RandomJumper");
    registry.Register<Destroy>("Destroy");
    registry.Register<ParticleShruken>("ParticleShruken");
    // ---- end of forward run, camera, scenery and obstacles registrations
}
