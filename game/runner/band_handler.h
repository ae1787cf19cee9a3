// The conveyor band that balls taken by the vacuum machine are laid on; its first two target
// transforms mark the band's two edges across X. The first live one registers; a later one removes its
// own scene object.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/instance_ref.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

class BandHandler final : public engine::Component {
public:
    static inline engine::InstanceRef<BandHandler> Instance;

    // A uniformly random world X between the first two targets, either order. Entries past the second
    // are ignored; with fewer than two (a scene error) the band's own X is used.
    float GetRandomXPoint();

    static void Reflect(engine::Fields<BandHandler>& fields);

protected:
    void Awake() override;

private:
    std::vector<engine::Ref<engine::Transform>> _targetTransforms;
};
