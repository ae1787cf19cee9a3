// One place in the carried column. A slot counts as filled by parenting (a child under its transform),
// not by its ball link; whatever takes a ball out clears both so that the two agree.
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/object.h"

class StackObject;

class StackSlot final : public engine::Component {
public:
    ::StackObject* StackObject() const;
    void StackObject(::StackObject* value);
    bool IsFilled() const;

    static void Reflect(engine::Fields<StackSlot>& fields);

protected:
    void Awake() override;

private:
    engine::Ref<::StackObject> _stackObject;
};
