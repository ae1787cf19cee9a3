// The win screen's stars: one image per star, lit up to the stars the level gave and dim beyond, and a
// caption that names them and the layout's best. A self-contained element of the win panel; the game
// manager fills it when a level is won. The first live one registers.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/instance_ref.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"

class StarRow final : public engine::Component {
public:
    static inline engine::InstanceRef<StarRow> Instance;

    void Show(int stars, int bestStars);
    int Shown() const { return _shown; }

    static void Reflect(engine::Fields<StarRow>& fields);

protected:
    void Awake() override;

private:
    std::vector<engine::Ref<engine::Image>> _stars;
    engine::Ref<engine::Text> _caption;  // optional
    engine::Color _litColor{1, 0.8f, 0.15f, 1};
    engine::Color _dimColor{0.3f, 0.3f, 0.35f, 1};
    int _shown = -1;
};
