// The HUD on the game's canvas: fires the UI animator's triggers that switch screens and panels, shows
// the tutorial hint, keeps the win's score for the win screen to show, owns the two fill bars (0: shooting, 1: finale) and
// handles the start, next and retry buttons. The first live controller registers; a later one is left alone and unregistered.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/anim/anim.h"
#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/instance_ref.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"
#include "game/flow/canvas_fill_screen.h"

// A won level's score and the layout's best with it.
struct WinScore {
    int score = 0;
    int best = 0;
    bool newBest = false;
    bool operator==(const WinScore&) const = default;
};

class CanvasController final : public engine::Component {
public:
    static inline engine::InstanceRef<CanvasController> Instance;

    // Entries 0 and 1 of the bar list. A scene without them was reported at load; the stand-in returned
    // then has no images and does nothing.
    CanvasFillScreen& CanvasFillScreenInGame() { return FillScreen(0); }
    CanvasFillScreen& CanvasFillScreenEndGame() { return FillScreen(1); }

    void SetTutorialText(std::string_view text);
    // The win's score and the layout's best (or that this is a new best), for the win screen.
    void ShowScore(int score, int best, bool newBest) { _winScore = WinScore{score, best, newBest}; }
    // What ShowScore was last told in this scene; none before a win.
    const std::optional<WinScore>& ShownScore() const { return _winScore; }
    // The lose screen's title and the line under it.
    void ShowLoss(std::string_view title, std::string_view reason);
    void SetTrigger(std::string_view triggerName);
    void SetBool(std::string_view boolName, bool value);

    void btn_Start();
    // After the daily level, Next goes back to the numbered levels; Retry plays the same level again.
    void btn_Next();
    void btn_Retry() { LoadGame(); }
    // On the start screen: today's daily level, or from it back to the numbered levels.
    void btn_Daily();

    static void Reflect(engine::Fields<CanvasController>& fields);

protected:
    void Awake() override;
    void Start() override;

private:
    static constexpr std::size_t kBarCount = 2;

    CanvasFillScreen& FillScreen(std::size_t index);
    void ReportMissingBars() const;
    // Reloads the active scene; the level then shown follows from the saved progress, so this serves
    // as both "next level" after a win and "retry" otherwise.
    void LoadGame();

    engine::Ref<engine::Text> _tutorialText;
    std::vector<CanvasFillScreen> _canvasFillScreens;
    std::optional<WinScore> _winScore;
    engine::Ref<engine::Text> _loseTitleText;   // optional: the lose screen keeps its own words
    engine::Ref<engine::Text> _loseReasonText;  // optional
    engine::Ref<engine::Animator> _myAnimator;
    CanvasFillScreen _missingBar;  // stays empty
};
