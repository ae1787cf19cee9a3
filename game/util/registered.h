// The one live implementation of an interface that a lower folder declares and a higher one implements,
// for a singleton the lower folder must call without including it. The implementing component sets
// itself when it registers as its kind's Instance; the handle is checked, so it reads as none once that
// component is gone, as the Instance does.
#pragma once

#include "engine/core/component.h"
#include "engine/core/instance_ref.h"
#include "engine/core/object.h"

template <typename Interface>
class Registered {
public:
    static Interface* Get() { return dynamic_cast<Interface*>(_component.Get()); }
    static void Set(engine::Component& component) { _component = &component; }

private:
    static inline engine::InstanceRef<engine::Component> _component;
};
