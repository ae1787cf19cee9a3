/*
 * Draws the play HUD by polling the game's singletons from LateUpdate. Fitting the anchors,
 * switching the root and finding the level happen outside play too; the rest waits for the Playing
 * state. TrackShots has to run before ShowRun, which prints the shot and basket counts it updates.
 * A shot is judged when its release is counted, waits in a ring, and turns into a popped word, and
 * a basket unless it missed, when a landing is counted. The finale adds the meter, which is set up
 * on first use.
 */
#include "game/hud/hud_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "game/basket/basket_area_trigger.h"
#include "game/basket/basket_holder.h"
#include "game/basket/player_view_controller.h"
#include "game/endgame/end_game_area.h"
#include "game/endgame/end_game_trigger.h"
#include "game/endgame/player_end_game.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/game_manager.h"
#include "game/runner/forwards_movement.h"
#include "game/runner/stack_controller.h"
#include "game/save/save_manager.h"

namespace {

constexpr engine::Color kPerfectColor{1, 0.84f, 0.2f, 1};
constexpr engine::Color kNiceColor{0.5f, 0.95f, 0.45f, 1};
constexpr engine::Color kMissColor{1, 0.5f, 0.45f, 1};
constexpr float kWordChipAlpha = 0.55f;
// A bold glyph's advance is about 0.6 of the font size: the word's chip is sized from its length.
constexpr float kAdvancePerFontSize = 0.62f;
constexpr float kBandAlpha = 0.6f;
constexpr float kBandGap = 6;
constexpr float kTapPulsesPerSecond = 1.6f;
constexpr float kTapPulse = 0.12f;
constexpr float kChipGap = 20;  // canvas units between chips

engine::Color WithAlpha(engine::Color c, float a) { return {c.r, c.g, c.b, a}; }

// Compares first, so calling it every frame changes the object only when the wanted state differs.
// An unset reference is ignored.
void SetActive(const engine::Ref<engine::GameObject>& object, bool value) {
    if (engine::GameObject* o = object.Get(); o && o->ActiveSelf() != value) o->SetActive(value);
}

}  // namespace

void HudView::Reflect(engine::Fields<HudView>& fields) {
    fields.Add("_topLeft", &HudView::_topLeft);
    fields.Add("_topCentre", &HudView::_topCentre);
    fields.Add("_root", &HudView::_root);
    fields.Add("_levelText", &HudView::_levelText);
    fields.Add("_progress", &HudView::_progress);
    fields.Add("_progressFill", &HudView::_progressFill);
    fields.Add("_balls", &HudView::_balls);
    fields.Add("_ballsText", &HudView::_ballsText);
    fields.Add("_score", &HudView::_score);
    fields.Add("_scoreText", &HudView::_scoreText);
    fields.Add("_word", &HudView::_word);
    fields.Add("_meterBands", &HudView::_meterBands);
    fields.Add("_meterSlot", &HudView::_meterSlot);
    fields.Add("_tapLabel", &HudView::_tapLabel);
}

std::string_view HudView::WordText(ShotWord word) {
    switch (word) {
        case ShotWord::Perfect: return "Perfect!";
        case ShotWord::Nice: return "Nice";
        case ShotWord::Miss: return "Miss";
        case ShotWord::None: break;
    }
    return {};
}

// With a threshold of 0.3 a made shot released 0.08 from the target is Perfect, as the limit is
// 0.1, and one released 0.2 away is Nice. The gap is not looked at for a missed shot.
ShotWord HudView::JudgeWord(bool made, float releaseGap, float threshold) {
    if (!made) return ShotWord::Miss;
    return releaseGap <= threshold * kPerfectShare ? ShotWord::Perfect : ShotWord::Nice;
}

void HudView::ShowNumber(engine::Text* text, const char* format, int value, int& shown) {
    if (!text || value == shown) return;
    char buffer[32];
    const int length = std::snprintf(buffer, sizeof buffer, format, value);
    if (length <= 0) return;
    // snprintf returns the length the full text would have had, so it is capped at the 31
    // characters that fit beside the terminator.
    text->Value(std::string_view(buffer, std::min(static_cast<std::size_t>(length), sizeof buffer - 1)));
    // Recorded only after a successful write: a number that could not be shown, for lack of a
    // text, is tried again on the next call.
    shown = value;
}

void HudView::LateUpdate() {
    LayOut();
    const GameManager* game = GameManager::Instance.Get();
    const bool playing = game && game->GameState() == GameState::Playing;
    SetActive(_root, playing);
    // Has to come before the early return, because the road's start is measured before play
    // begins.
    FindLevel();
    if (!playing) return;

    if (const SaveManager* save = SaveManager::Instance.Get())
        ShowNumber(_levelText.Get(), "Level %d", save->GameSaveState.LastLevel(), _shownLevel);
    const PlayerViewController* player = PlayerViewController::Instance.Get();
    const bool shooting = player && player->IsBasketStateStarted();
    const EndGameTrigger* finish = _finish.Get();
    const bool finale = finish && finish->IsEndGameStarted();
    TrackShots();
    ShowRun(shooting, finale);
    if (finale) ShowFinale();
}

void HudView::LayOut() {
    const engine::Vector2 screen = GetWorld().Input().screenSize;
    const engine::Canvas* canvas = GetComponent<engine::Canvas>();
    // The remembered size starts at -1, -1, so the first frame with a canvas lays out; after that
    // only a change of screen size does.
    if (!canvas || screen == _laidOutFor) return;
    _laidOutFor = screen;
    // The canvas is centred on the screen: its visible half-extent in canvas units reaches the edges.
    const engine::Vector2 half = screen * (0.5f / canvas->ScaleFactor(screen));
    // A 1080 by 1920 screen at a scale factor of 2 has a half-extent of 270 by 480, which puts
    // this anchor at -270, 480.
    if (engine::Transform* anchor = _topLeft.Get()) anchor->LocalPosition({-half.x, half.y, 0});
    if (engine::Transform* anchor = _topCentre.Get()) anchor->LocalPosition({0, half.y, 0});
}

// Retried each frame until the manager has a level index and that entry resolves to an object.
// After that the lookup is finished, even if one of the components was not found; the code that
// reads them handles null.
void HudView::FindLevel() {
    if (_levelFound) return;
    const GameManager* game = GameManager::Instance.Get();
    if (!game || game->LevelIndex() < 0) return;
    const engine::GameObject* level = game->Levels()[static_cast<std::size_t>(game->LevelIndex())].Get();
    if (!level) return;
    _levelFound = true;
    _area = level->GetComponentInChildren<BasketAreaTrigger>();
    _holder = level->GetComponentInChildren<BasketHolder>();
    _finish = level->GetComponentInChildren<EndGameTrigger>();
    // Found before the run starts, while the runner still stands at the road's start.
    if (const ForwardsMovement* runner = ForwardsMovement::Instance.Get()) _startZ = runner->GetTransform().Position().z;
}

void HudView::ShowRun(bool shooting, bool finale) {
    const bool running = !shooting && !finale;
    SetActive(_progress, running);
    if (engine::Image* fill = _progressFill.Get(); fill && running) {
        const ForwardsMovement* runner = ForwardsMovement::Instance.Get();
        const BasketAreaTrigger* area = _area.Get();
        const float road = area ? area->GetTransform().Position().z - _startZ : 0;
        const float z = runner ? runner->GetTransform().Position().z - _startZ : 0;
        // With the start at z 10, the basket area at 110 and the runner at 60, the fill is 50 /
        // 100 = 0.5. Without an area the road is 0 and the bar stays empty instead of dividing by
        // zero.
        fill->FillAmount(road > 0 ? z / road : 0);
    }

    SetActive(_balls, !finale);
    if (shooting) {
        const BasketHolder* holder = _holder.Get();
        // The rack and the carried column write to the same label, so they share _shownBalls;
        // separate caches could skip a needed rewrite when the source changes.
        ShowNumber(_ballsText.Get(), "%d", holder ? std::max(0, holder->CurrentBallCount()) : 0, _shownBalls);
    } else if (const StackController* stack = StackController::Instance.Get(); stack && !finale) {
        // The balls behind the lead ball: those the machine can take to the rack.
        int carried = 0;
        const auto& slots = stack->StackObjects();
        for (std::size_t i = 1; i < slots.size(); ++i)
            if (const StackSlot* slot = slots[i].Get(); slot && slot->IsFilled()) ++carried;
        ShowNumber(_ballsText.Get(), "%d", carried, _shownBalls);
    }

    // Once a shot has been seen the score stays up, even if neither shooting nor the finale is
    // active.
    SetActive(_score, shooting || finale || _seenShots > 0);
    PlaceScore(!finale);
    ShowNumber(_scoreText.Get(), "Baskets %d", _baskets, _shownScore);
}

// The score chip sits under the ball chip, or in its place while that one is hidden; both keep to the
// left of the screen's middle, where the far end of the road shows the landing slots' labels.
void HudView::PlaceScore(bool underBalls) {
    const engine::GameObject* balls = _balls.Get();
    const engine::Text* score = _scoreText.Get();
    engine::UIElement* scoreBox = score ? score->GetComponent<engine::UIElement>() : nullptr;
    const engine::UIElement* ballsBox = balls ? balls->GetComponent<engine::UIElement>() : nullptr;
    if (!scoreBox || !ballsBox) return;
    const engine::Vector2 at = ballsBox->LocalPosition(), ballsSize = ballsBox->Size(), scoreSize = scoreBox->Size();
    // Lines up the left edges of chips of different width: a ball chip at x 100 and 120 wide
    // starts at 40, so a score chip 160 wide is centred at 120.
    const float x = at.x - ballsSize.x * 0.5f + scoreSize.x * 0.5f;
    // With the ball chip at y 400, heights of 60 and 40 and the gap of 20, the score lands at 400
    // - 50 - 20 = 330.
    const float y = underBalls ? at.y - (ballsSize.y + scoreSize.y) * 0.5f - kChipGap : at.y;
    scoreBox->LocalPosition({x, y});
}

// Catches its own counters up with the level's tally. Both parts loop, so several releases or
// landings counted since the last frame are all consumed. Releases go first, so that a ball's word
// is already waiting when its landing is handled.
void HudView::TrackShots() {
    const LevelTally* tally = GameManager::CurrentTally();
    if (!tally) return;
    // A throw counts its release: the bar still holds how far that release lay from the target.
    while (_seenShots < tally->shots) {
        // The tally holds totals, not a result per shot: a made count ahead of the one seen here
        // marks this shot as made.
        const bool made = _seenMade < tally->made;
        ++_seenShots;
        if (made) ++_seenMade;
        // With neither a bar nor a player to ask, these defaults make a made shot Nice, since 1
        // lies above a threshold of 0.
        float gap = 1, threshold = 0;
        if (CanvasController* canvas = CanvasController::Instance.Get()) gap = canvas->CanvasFillScreenInGame().LastReleaseGap();
        if (const PlayerViewController* player = PlayerViewController::Instance.Get())
            threshold = player->Properties().SuccesThreshold;
        if (_pendingCount == kPendingShots) {  // more balls in the air than ever fly at once: drop the oldest
            _pendingFirst = (_pendingFirst + 1) % kPendingShots;
            --_pendingCount;
        }
        // The index wraps around the ring: with the oldest at 6 and three waiting, the new word
        // goes to (6 + 3) % 8 = 1.
        _pending[(_pendingFirst + _pendingCount) % kPendingShots] = JudgeWord(made, gap, threshold);
        ++_pendingCount;
    }
    // Balls come down in the order they were thrown (they are thrown a second or more apart and fly
    // well under a second).
    while (_seenLanded < tally->landed) {
        ++_seenLanded;
        // A landing with no word waiting is still marked as seen, so the loop moves on, but it
        // pops nothing.
        if (_pendingCount == 0) continue;
        const ShotWord word = _pending[_pendingFirst];
        _pendingFirst = (_pendingFirst + 1) % kPendingShots;
        --_pendingCount;
        // Counted at the landing rather than the release, so the score rises together with the
        // word.
        if (word != ShotWord::Miss) ++_baskets;
        PopWord(word);
    }
}

// Restarts the single word label for each landing: text, colour and chip size first, then the pop,
// hold and fade. A word still on show is replaced.
void HudView::PopWord(ShotWord word) {
    engine::Text* text = _word.Get();
    if (!text) return;
    _lastWord = word;
    ++_wordsShown;
    engine::GameObject& object = text->GetGameObject();
    object.SetActive(true);
    const std::string_view value = WordText(word);
    text->Value(value);
    _wordColor = word == ShotWord::Perfect ? kPerfectColor : word == ShotWord::Nice ? kNiceColor : kMissColor;
    if (engine::UIElement* element = object.GetComponent<engine::UIElement>()) {
        const float size = text->FontSize();
        // "Perfect!" has 8 characters, so at font size 50 the chip is 50 * (0.62 * 8 + 0.9) = 293
        // wide and 80 high. The 0.9 is side padding in font sizes.
        element->Size({size * (kAdvancePerFontSize * static_cast<float>(value.size()) + 0.9f), size * 1.6f});
    }
    WordAlpha(1);

    engine::Transform& transform = object.GetTransform();
    // Ends the previous word's tweens before new ones start; its fade would otherwise go on
    // dimming the new word and then hide it.
    engine::KillTweens(transform);
    engine::KillTweens(*text);
    transform.LocalScale({0.5f, 0.5f, 1});
    // OutBack overshoots full size a little before settling on it.
    engine::DoScale(transform, {1, 1, 1}, kPopSeconds).SetEase(engine::Ease::OutBack);
    // The callbacks run later, so they hold references that are checked on each use instead of a
    // raw this pointer.
    const engine::Ref<HudView> self(this);
    const engine::Ref<engine::Object> owner(text);
    engine::DoFloat(owner, 1, 0, kWordFadeSeconds, [self](float alpha) {
        if (HudView* hud = self.Get()) hud->WordAlpha(alpha);
    }).SetDelay(kPopSeconds + kWordHoldSeconds).OnComplete([self] {
        if (HudView* hud = self.Get())
            if (engine::Text* shown = hud->_word.Get()) shown->GetGameObject().SetActive(false);
    });
}

void HudView::WordAlpha(float alpha) {
    engine::Text* text = _word.Get();
    if (!text) return;
    text->Color(WithAlpha(_wordColor, alpha));
    // The chip is scaled by the same alpha to fade in step with the text: at 0.5 it is drawn at
    // 0.275.
    if (engine::Image* chip = text->GetComponent<engine::Image>()) chip->Color({0, 0, 0, kWordChipAlpha * alpha});
}

void HudView::SetUpMeter() {
    _meterSetUp = true;
    const EndGameArea* area = EndGameArea::Instance.Get();
    if (!area) return;
    const auto& palette = area->Properties().SlotMaterials;
    // Limited by both the landing slots and the band images in the scene; images beyond the count
    // are switched off below.
    _meterSlotCount = std::min(static_cast<int>(area->Properties().EndGameSlots.size()), static_cast<int>(_meterBands.size()));
    const float length = 2 * CanvasFillScreen::kBarHalfLength;
    const float band = _meterSlotCount > 0 ? length / static_cast<float>(_meterSlotCount) : 0;
    for (std::size_t i = 0; i < _meterBands.size(); ++i) {
        engine::Image* image = _meterBands[i].Get();
        if (!image) continue;
        const bool used = static_cast<int>(i) < _meterSlotCount;
        image->GetGameObject().SetActive(used);
        if (!used) continue;
        if (engine::UIElement* element = image->GetComponent<engine::UIElement>()) {
            // Bands stack upwards from the bar's lower end. If the half length were 200, four
            // slots would give bands of 100 centred at -150, -50, 50 and 150.
            element->LocalPosition({0, -CanvasFillScreen::kBarHalfLength + band * (static_cast<float>(i) + 0.5f)});
            // The gap is taken off the height, with a floor of 1 so that very thin bands keep a
            // positive size.
            element->Size({element->Size().x, std::max(1.0f, band - kBandGap)});
        }
        // The palette repeats when there are more slots than colours. ShowFinale wraps the same
        // way, so the fill takes on the colour of the band it has reached.
        if (!palette.empty()) image->Color(WithAlpha(palette[i % palette.size()].color, kBandAlpha));
    }
}

void HudView::ShowFinale() {
    if (!_meterSetUp) SetUpMeter();
    CanvasController* canvas = CanvasController::Instance.Get();
    const EndGameArea* area = EndGameArea::Instance.Get();
    if (!canvas || !area) return;
    CanvasFillScreen& bar = canvas->CanvasFillScreenEndGame();
    // Uses the count of bands drawn, which ties the readout to the meter on screen.
    const int slot = EndGameArea::SlotIndexFor(bar.FillAmount(), _meterSlotCount);
    const auto& palette = area->Properties().SlotMaterials;
    if (slot >= 0 && !palette.empty()) {
        const engine::Color colour = palette[static_cast<std::size_t>(slot) % palette.size()].color;
        if (engine::Image* fill = bar.FillImage.Get()) fill->Color(WithAlpha(colour, 1));
        if (engine::Text* readout = _meterSlot.Get()) readout->Color(WithAlpha(colour, 1));
    }
    // A negative slot means that none is reached: the readout shows 0X and the colours stay as
    // they were.
    ShowNumber(_meterSlot.Get(), "%dX", slot >= 0 ? EndGameArea::SlotMultiplier(slot) : 0, _shownSlot);

    // "TAP!" beats while the countdown runs and goes once the taps stop counting towards the jump.
    engine::Text* tap = _tapLabel.Get();
    if (!tap) return;
    const PlayerEndGame* taps = PlayerEndGame::Instance.Get();
    const bool counting = taps && taps->Properties().EndGameTime > 0;
    if (tap->GetGameObject().ActiveSelf() != counting) tap->GetGameObject().SetActive(counting);
    if (!counting) return;
    // The absolute value turns each half wave into a beat, giving 1.6 beats a second, and the
    // scale moves between 1 and 1.12.
    const float beat = std::fabs(std::sin(GetWorld().TimeSinceLevelLoad() * 3.14159265f * kTapPulsesPerSecond));
    const float scale = 1 + kTapPulse * beat;
    tap->GetTransform().LocalScale({scale, scale, 1});
}
