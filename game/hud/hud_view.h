// The play HUD over the 3D view: the level number, the road's progress up to the basket and the balls
// the column carries during the run; the rack's balls and the baskets made while shooting, with a word
// popping as each thrown ball comes down ("Perfect!", "Nice", "Miss"); and in the finale the tap bar
// drawn as a meter of the landing slots, with the multiplier the fill has reached and a pulsing "TAP!".
//
// It only reads the game and writes its own elements; no game code reads it. Once a frame, after every
// update (LateUpdate), it lays its elements out inside the screen's safe area (engine/ui/safe_area.h):
// the anchors sit on the safe area's top edge, each chip is as wide as its text, the road's progress
// takes the room left between the level chip and the settings corner, the bars keep to the safe right
// edge and the shot word pops under the rim where the camera shows it, pulled inside the margins.
// Counters roll to a new value rather than jump. Texts are formatted into fixed buffers and rewritten
// only when their number changes, so steady play allocates nothing.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/ui.h"
#include "game/art/looks.h"

class BasketAreaTrigger;
class BasketHolder;
class EndGameTrigger;

enum class ShotWord { None, Perfect, Nice, Miss };

class HudView final : public engine::Component {
public:
    // A made shot counts as Perfect when its release lay within this share of the release window of
    // the target's centre.
    static constexpr float kPerfectShare = 1.0f / 3;
    static constexpr float kPopSeconds = 0.25f;
    static constexpr float kWordHoldSeconds = 0.7f;
    static constexpr float kWordFadeSeconds = 0.35f;
    // A counter reaches a new value in this time, however far it has to go (a step of one at once).
    static constexpr float kRollSeconds = 0.45f;

    static std::string_view WordText(ShotWord word);
    // The word for a thrown ball: Miss when the release missed the window, Perfect when it lay within
    // kPerfectShare of the window around the target, Nice otherwise.
    static ShotWord JudgeWord(bool made, float releaseGap, float threshold);

    // What the HUD shows now, for tests: the last word popped and how many have popped in this scene,
    // the baskets counted so far.
    ShotWord LastWord() const { return _lastWord; }
    int WordsShown() const { return _wordsShown; }
    int Baskets() const { return _baskets; }

    static void Reflect(engine::Fields<HudView>& fields);

protected:
    void LateUpdate() override;

private:
    static constexpr std::size_t kPendingShots = 8;

    struct Counter {
        float shown = 0;
        int target = 0;
        float speed = 0;  // per second, set when the target moves
        bool started = false;
        // The value to show this frame: a new target is reached in kRollSeconds.
        int Roll(int value, float deltaTime);
    };

    void LayOut();
    void LayOutTopRow();
    void PlaceBars();
    void FindLevel();
    void ShowRun(bool shooting, bool finale);
    void PlaceScore(bool underBalls);
    void TrackShots(bool shooting);
    void PopWord(ShotWord word);
    void HideWord();
    void PlaceWord();
    void WordAlpha(float alpha);
    void ShowShootZone();
    void ShowFinale();
    void SetUpMeter();
    void FitBallChip();
    // The ball icon in the worn ball look, repainted only when that look changes.
    void PaintBallIcon();
    // Writes `value` into `text` with `format` (one %d) when it differs from what was written last;
    // true when it wrote.
    static bool ShowNumber(engine::Text* text, const char* format, int value, int& shown);
    // The chip (the text's own element) as wide as its text and `pad` on each side.
    static void FitChip(engine::Text& text, float pad);

    // Layout anchors and groups, set in the scene.
    engine::Ref<engine::Transform> _topLeft;
    engine::Ref<engine::Transform> _topCentre;
    engine::Ref<engine::GameObject> _root;
    engine::Ref<engine::Text> _levelText;
    engine::Ref<engine::GameObject> _progress;
    engine::Ref<engine::Image> _progressFill;
    engine::Ref<engine::GameObject> _balls;
    engine::Ref<engine::Text> _ballsText;
    engine::Ref<engine::GameObject> _score;
    engine::Ref<engine::Text> _scoreText;
    engine::Ref<engine::Text> _word;  // with its chip (an Image) on the same object
    std::vector<engine::Ref<engine::Image>> _meterBands;
    engine::Ref<engine::Text> _meterSlot;  // the multiplier the fill has reached, on its chip
    engine::Ref<engine::Text> _tapLabel;
    engine::Ref<engine::UIElement> _progressGoal;
    engine::Ref<engine::UIElement> _ballsIcon;
    std::optional<BallLook> _iconLook;  // the look the icon was painted in
    engine::Ref<engine::UIElement> _shootBar;
    engine::Ref<engine::UIElement> _finaleBar;
    engine::Ref<engine::UIElement> _shootZone;  // the release window around the target
    // Canvas units of the top right corner kept for the settings button.
    float _cornerReserve = 130;

    // The level layout shown, found once its manager has chosen it.
    bool _levelFound = false;
    float _startZ = 0;
    engine::Ref<BasketAreaTrigger> _area;
    engine::Ref<BasketHolder> _holder;
    engine::Ref<EndGameTrigger> _finish;
    engine::Ref<engine::Transform> _rim;

    engine::Vector2 _laidOutFor{-1, -1};
    engine::ScreenInsets _laidOutInsets;
    float _laidOutPoint = 0;
    engine::Rect _safe;  // the canvas's safe rectangle
    bool _topRowDirty = true;
    int _shownLevel = -1, _shownBalls = -1, _shownScore = -1, _shownSlot = -1;
    Counter _ballsCounter, _scoreCounter;

    // Thrown balls waiting to come down, oldest first; a ring, so no throw allocates.
    std::array<ShotWord, kPendingShots> _pending{};
    std::size_t _pendingFirst = 0, _pendingCount = 0;
    int _seenShots = 0, _seenMade = 0, _seenLanded = 0;
    int _baskets = 0;
    ShotWord _lastWord = ShotWord::None;
    int _wordsShown = 0;
    engine::Color _wordColor;
    bool _wordUp = false;

    bool _meterSetUp = false;
    int _meterSlotCount = 0;
};
