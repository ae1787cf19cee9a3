// A text that names the saved level ("Level 3", or "Daily level"), set when the scene starts: the start screen's.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"

class LevelLabel final : public engine::Component {
public:
    static void Reflect(engine::Fields<LevelLabel>& fields);

protected:
    void Start() override;

private:
    std::string _prefix = "Level ";
};
