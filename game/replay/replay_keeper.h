// The win screen's replays. When a level is won by the player (not by a replay of it), the run is
// offered to the level's kept best (ReplaySave); "Watch" plays the level's best run in place of the
// game's input and comes back to its win screen, "Share" (where the platform can share: the page)
// hands the run on as a link. Watch shows only when this build can play the kept run. While a replay's
// frames play, a badge says so.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/instance_ref.h"
#include "engine/core/object.h"
#include "engine/platform/share.h"
#include "engine/ui/ui.h"
#include "game/replay/replay_save.h"

class ReplayKeeper final : public engine::Component {
public:
    static inline engine::InstanceRef<ReplayKeeper> Instance;

    void Watch();
    void Share();

    const ReplaySave& Kept() const { return _save; }

    static void Reflect(engine::Fields<ReplayKeeper>& fields);

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    void KeepRun();
    void ShowButtons();

    engine::Ref<engine::GameObject> _watchButton;
    engine::Ref<engine::GameObject> _shareButton;
    engine::Ref<engine::Text> _shareLabel;
    engine::Ref<engine::GameObject> _replayBadge;  // shown while a replay's frames play

    ReplaySave _save;
    std::int32_t _level = 0;
    bool _ended = false;
    bool _playable = false;
    engine::ShareOutcome _shownOutcome = engine::ShareOutcome::None;
};
