// The children of an object that its scene file describes but that were left unbuilt while the object
// stood inactive in the hierarchy: a level load builds only what it shows, and the rest of the file
// waits until it is activated, copied or looked into. The world builds them in the places in creation
// order they would have had, so nothing can tell when they were made.
#pragma once

namespace engine {

class GameObject;
class World;

class DeferredChildren {
public:
    virtual ~DeferredChildren() = default;
    // Creates the children under `parent` (within the serials the world set aside for them); false, with
    // the error logged and nothing left behind, when they cannot be built.
    virtual bool Build(World& world, GameObject& parent) = 0;
};

}  // namespace engine
