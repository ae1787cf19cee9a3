#include "game/hud/hud_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/fields.h"
#include "engine/core/world.h"
#include "engine/physics/camera.h"
#include "engine/tween/tween.h"
#include "engine/ui/safe_area.h"
#include "game/art/flat_ball.h"
#include "game/basket/basket_area_trigger.h"
#include "game/basket/basket_end_game.h"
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
#include "game/util/text_width.h"

namespace {

constexpr engine::Color kPerfectColor{1, 0.84f, 0.2f, 1};
constexpr engine::Color kNiceColor{0.5f, 0.95f, 0.45f, 1};
constexpr engine::Color kMissColor{1, 0.6f, 0.55f, 1};
// Dark enough behind the word that each of its colours reads over a snowfield as over the sky.
constexpr float kWordChipAlpha = 0.75f;
constexpr float kBandAlpha = 0.6f;
constexpr float kBandGap = 6;
constexpr float kTapPulsesPerSecond = 1.6f;
constexpr float kTapPulse = 0.12f;
constexpr float kChipGap = 20;     // canvas units between chips
constexpr float kChipPad = 26;     // from a chip's edge to its text
constexpr float kRowHeight = 96;   // a chip's height
constexpr float kIconGap = 14;     // between the ball icon and its count
constexpr float kProgressMax = 530;
constexpr float kProgressMin = 160;
constexpr float kProgressInset = 16;  // the fill inside the progress chip, both ends together
// The bars keep this far from the safe right edge to their centre: the finale's "TAP!" chip is the
// widest thing on them, and it beats up to kTapPulse larger.
constexpr float kBarReach = 170;
// The word pops under the rim, centred on it (world units from the rim: below the net): it leaves the
// rim clear to aim at, and the landing slots' labels up the road show over and beside the board. It
// grows by up to a tenth as it pops, which the margins allow for.
constexpr engine::Vector3 kWordFromRim{0, -2.6f, 0};
constexpr float kWordOvershoot = 1.1f;
// Behind the multiplier: the slot's own colour, darkened so that its white text reads on it.
constexpr float kReadoutShade = 0.45f;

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
    fields.Add("_progressGoal", &HudView::_progressGoal);
    fields.Add("_balls", &HudView::_balls);
    fields.Add("_ballsIcon", &HudView::_ballsIcon);
    fields.Add("_ballsText", &HudView::_ballsText);
    fields.Add("_score", &HudView::_score);
    fields.Add("_scoreText", &HudView::_scoreText);
    fields.Add("_word", &HudView::_word);
    fields.Add("_meterBands", &HudView::_meterBands);
    fields.Add("_meterSlot", &HudView::_meterSlot);
    fields.Add("_tapLabel", &HudView::_tapLabel);
    fields.Add("_shootBar", &HudView::_shootBar);
    fields.Add("_finaleBar", &HudView::_finaleBar);
    fields.Add("_shootZone", &HudView::_shootZone);
    fields.Add("_cornerReserve", &HudView::_cornerReserve);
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

int HudView::Counter::Roll(int value, float deltaTime) {
    if (!started) {
        started = true;
        shown = static_cast<float>(value);
        target = value;
    }
    if (value != target) {
        target = value;
        // A step of one is a tick, shown at once; a jump rolls.
        if (std::fabs(static_cast<float>(value) - shown) <= 1) shown = static_cast<float>(value);
        speed = std::fabs(static_cast<float>(value) - shown) / kRollSeconds;
    }
    const float goal = static_cast<float>(target);
    const float step = speed * deltaTime;
    shown = std::fabs(goal - shown) <= step ? goal : shown + (goal > shown ? step : -step);
    // Shown as the whole number the roll has passed, so the last step lands on the target exactly.
    return static_cast<int>(goal > shown ? std::floor(shown) : std::ceil(shown));
}

bool HudView::ShowNumber(engine::Text* text, const char* format, int value, int& shown) {
    if (!text || value == shown) return false;
    char buffer[32];
    const int length = std::snprintf(buffer, sizeof buffer, format, value);
    if (length <= 0) return false;
    text->Value(std::string_view(buffer, std::min(static_cast<std::size_t>(length), sizeof buffer - 1)));
    shown = value;
    return true;
}

void HudView::FitChip(engine::Text& text, float pad) {
    if (engine::UIElement* chip = text.GetComponent<engine::UIElement>())
        chip->Size({Ortelune::TextWidthInEms(text.Value()) * text.FontSize() + 2 * pad, chip->Size().y});
}

void HudView::LateUpdate() {
    LayOut();
    const GameManager* game = GameManager::Instance.Get();
    const bool playing = game && game->GameState() == GameState::Playing;
    SetActive(_root, playing);
    FindLevel();
    if (!playing) return;

    if (const SaveManager* save = SaveManager::Instance.Get())
        // The daily level has no number: 0 stands for it.
        if (const int level = game->Daily() ? 0 : save->GameSaveState.LastLevel();
            ShowNumber(_levelText.Get(), level == 0 ? "Daily" : "Level %d", level, _shownLevel)) {
            FitChip(*_levelText.Get(), kChipPad);
            _topRowDirty = true;
        }
    if (_topRowDirty) LayOutTopRow();
    PaintBallIcon();
    const PlayerViewController* player = PlayerViewController::Instance.Get();
    const bool shooting = player && player->IsBasketStateStarted();
    const EndGameTrigger* finish = _finish.Get();
    const bool finale = finish && finish->IsEndGameStarted();
    TrackShots(shooting);
    ShowRun(shooting, finale);
    if (shooting) ShowShootZone();
    if (_wordUp) PlaceWord();
    if (finale) ShowFinale();
}

void HudView::LayOut() {
    const engine::InputState& input = GetWorld().Input();
    const engine::Canvas* canvas = GetComponent<engine::Canvas>();
    if (!canvas) return;
    if (input.screenSize == _laidOutFor && input.safeInsets == _laidOutInsets && input.pixelsPerPoint == _laidOutPoint) return;
    _laidOutFor = input.screenSize;
    _laidOutInsets = input.safeInsets;
    _laidOutPoint = input.pixelsPerPoint;
    _safe = engine::SafeCanvasRect(*canvas, input);
    if (engine::Transform* anchor = _topLeft.Get()) anchor->LocalPosition({_safe.min.x, _safe.max.y, 0});
    if (engine::Transform* anchor = _topCentre.Get()) anchor->LocalPosition({0, _safe.max.y, 0});
    PlaceBars();
    _topRowDirty = true;
}

// The level chip in the corner; the road's progress from beside it to the settings corner, at most
// its full length, centred on the chip's row.
void HudView::LayOutTopRow() {
    _topRowDirty = false;
    engine::UIElement* level = _levelText ? _levelText->GetComponent<engine::UIElement>() : nullptr;
    if (level) level->LocalPosition({level->Size().x * 0.5f, -kRowHeight * 0.5f});
    const engine::GameObject* progressObject = _progress.Get();
    engine::UIElement* progress = progressObject ? progressObject->GetComponent<engine::UIElement>() : nullptr;
    if (!progress) return;
    // In the top-centre anchor's units: x from the screen's middle.
    const float left = _safe.min.x + (level ? level->Size().x : 0) + kChipGap;
    const float right = _safe.max.x - _cornerReserve;
    const float width = std::clamp(right - left, kProgressMin, kProgressMax);
    progress->Size({width, progress->Size().y});
    progress->LocalPosition({std::min(right, left + kProgressMax) - width * 0.5f, -kRowHeight * 0.5f});
    if (engine::Image* fill = _progressFill.Get())
        if (engine::UIElement* box = fill->GetComponent<engine::UIElement>()) box->Size({width - kProgressInset, box->Size().y});
    if (engine::UIElement* goal = _progressGoal.Get()) goal->LocalPosition({width * 0.5f, 0});
}

void HudView::PlaceBars() {
    for (const auto& ref : {_shootBar, _finaleBar})
        if (engine::UIElement* bar = ref.Get()) bar->LocalPosition({_safe.max.x - kBarReach, bar->LocalPosition().y});
}

void HudView::FindLevel() {
    if (_levelFound) return;
    const GameManager* game = GameManager::Instance.Get();
    const engine::GameObject* level = game ? game->Layout() : nullptr;
    if (!level) return;
    _levelFound = true;
    _area = level->GetComponentInChildren<BasketAreaTrigger>();
    _holder = level->GetComponentInChildren<BasketHolder>();
    _finish = level->GetComponentInChildren<EndGameTrigger>();
    if (BasketEndGame* basket = level->GetComponentInChildren<BasketEndGame>()) _rim = &basket->GetTransform();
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
        fill->FillAmount(road > 0 ? z / road : 0);
    }

    const float dt = GetWorld().DeltaTime();
    SetActive(_balls, !finale);
    int balls = -1;
    if (shooting) {
        const BasketHolder* holder = _holder.Get();
        balls = holder ? std::max(0, holder->CurrentBallCount()) : 0;
    } else if (const StackController* stack = StackController::Instance.Get(); stack && !finale) {
        // The balls behind the lead ball: those the machine can take to the rack.
        balls = 0;
        const auto& slots = stack->StackObjects();
        for (std::size_t i = 1; i < slots.size(); ++i)
            if (const StackSlot* slot = slots[i].Get(); slot && slot->IsFilled()) ++balls;
    }
    if (balls >= 0 && ShowNumber(_ballsText.Get(), "%d", _ballsCounter.Roll(balls, dt), _shownBalls)) FitBallChip();

    SetActive(_score, shooting || finale || _seenShots > 0);
    if (ShowNumber(_scoreText.Get(), "Baskets %d", _scoreCounter.Roll(_baskets, dt), _shownScore)) FitChip(*_scoreText.Get(), kChipPad);
    PlaceScore(!finale);
}

// The ball icon, then the count as wide as its digits; the chip round both, from the safe left edge.
void HudView::FitBallChip() {
    engine::GameObject* balls = _balls.Get();
    engine::UIElement* chip = balls ? balls->GetComponent<engine::UIElement>() : nullptr;
    engine::Text* count = _ballsText.Get();
    engine::UIElement* countBox = count ? count->GetComponent<engine::UIElement>() : nullptr;
    engine::UIElement* icon = _ballsIcon.Get();
    if (!chip || !countBox || !icon) return;
    const float countWidth = Ortelune::TextWidthInEms(count->Value()) * count->FontSize();
    const float iconWidth = icon->Size().x;
    const float width = kChipPad * 0.75f + iconWidth + kIconGap + countWidth + kChipPad;
    chip->Size({width, kRowHeight});
    chip->LocalPosition({width * 0.5f, -kRowHeight * 1.5f - kChipGap});
    const float iconX = -width * 0.5f + kChipPad * 0.75f + iconWidth * 0.5f;
    icon->LocalPosition({iconX, 0});
    countBox->Size({countWidth, countBox->Size().y});
    countBox->LocalPosition({iconX + iconWidth * 0.5f + kIconGap + countWidth * 0.5f, 0});
}

// The score chip sits under the ball chip, or in its place while that one is hidden; both keep to the
// left of the screen's middle, where the far end of the road shows the landing slots' labels.
void HudView::PaintBallIcon() {
    engine::UIElement* icon = _ballsIcon.Get();
    if (!icon) return;
    const BallLook& look = ShownBallLook(GetWorld());
    if (_iconLook == look) return;
    PaintFlatBall(icon->GetGameObject(), look);
    _iconLook = look;
}

void HudView::PlaceScore(bool underBalls) {
    const engine::Text* score = _scoreText.Get();
    engine::UIElement* scoreBox = score ? score->GetComponent<engine::UIElement>() : nullptr;
    if (!scoreBox) return;
    const float row = underBalls ? 2.5f : 1.5f;
    scoreBox->LocalPosition({scoreBox->Size().x * 0.5f, -kRowHeight * row - kChipGap * (row - 0.5f)});
}

void HudView::TrackShots(bool shooting) {
    const LevelTally* tally = GameManager::CurrentTally();
    if (!tally) return;
    // A word leaves with the next throw, and with the shooting itself: the run that resumes is clear.
    if (_wordUp && (!shooting || _seenShots < tally->shots)) HideWord();
    // A throw counts its release: the bar still holds how far that release lay from the target.
    while (_seenShots < tally->shots) {
        const bool made = _seenMade < tally->made;
        ++_seenShots;
        if (made) ++_seenMade;
        float gap = 1, threshold = 0;
        if (CanvasController* canvas = CanvasController::Instance.Get()) gap = canvas->CanvasFillScreenInGame().LastReleaseGap();
        if (const PlayerViewController* player = PlayerViewController::Instance.Get())
            threshold = player->Properties().SuccesThreshold;
        if (_pendingCount == kPendingShots) {  // more balls in the air than ever fly at once: drop the oldest
            _pendingFirst = (_pendingFirst + 1) % kPendingShots;
            --_pendingCount;
        }
        _pending[(_pendingFirst + _pendingCount) % kPendingShots] = JudgeWord(made, gap, threshold);
        ++_pendingCount;
    }
    // Balls come down in the order they were thrown (they are thrown a second or more apart and fly
    // well under a second).
    while (_seenLanded < tally->landed) {
        ++_seenLanded;
        if (_pendingCount == 0) continue;
        const ShotWord word = _pending[_pendingFirst];
        _pendingFirst = (_pendingFirst + 1) % kPendingShots;
        --_pendingCount;
        if (word != ShotWord::Miss) ++_baskets;
        PopWord(word);
    }
}

void HudView::PopWord(ShotWord word) {
    engine::Text* text = _word.Get();
    if (!text) return;
    _lastWord = word;
    ++_wordsShown;
    _wordUp = true;
    engine::GameObject& object = text->GetGameObject();
    object.SetActive(true);
    text->Value(WordText(word));
    FitChip(*text, text->FontSize() * 0.45f);
    _wordColor = word == ShotWord::Perfect ? kPerfectColor : word == ShotWord::Nice ? kNiceColor : kMissColor;
    WordAlpha(1);
    PlaceWord();

    engine::Transform& transform = object.GetTransform();
    engine::KillTweens(transform);
    engine::KillTweens(*text);
    transform.LocalScale({0.5f, 0.5f, 1});
    engine::DoScale(transform, {1, 1, 1}, kPopSeconds).SetEase(engine::Ease::OutBack);
    const engine::Ref<HudView> self(this);
    const engine::Ref<engine::Object> owner(text);
    engine::DoFloat(owner, 1, 0, kWordFadeSeconds, [self](float alpha) {
        if (HudView* hud = self.Get()) hud->WordAlpha(alpha);
    }).SetDelay(kPopSeconds + kWordHoldSeconds).OnComplete([self] {
        if (HudView* hud = self.Get()) hud->HideWord();
    });
}

void HudView::HideWord() {
    _wordUp = false;
    engine::Text* text = _word.Get();
    if (!text) return;
    engine::KillTweens(text->GetTransform());
    engine::KillTweens(*text);
    text->GetGameObject().SetActive(false);
}

// Under the rim as the camera shows it, wholly inside the safe area even at the top of its pop.
void HudView::PlaceWord() {
    engine::Text* text = _word.Get();
    engine::UIElement* box = text ? text->GetComponent<engine::UIElement>() : nullptr;
    const engine::Canvas* canvas = GetComponent<engine::Canvas>();
    if (!box || !canvas) return;
    engine::Vector2 at = box->LocalPosition();
    const engine::Vector2 half = box->Size() * (0.5f * kWordOvershoot);
    const engine::Camera* camera = engine::Camera::Main(GetWorld());
    if (const engine::Transform* rim = _rim.Get(); rim && camera) {
        const engine::Vector3 screen = camera->WorldToScreenPoint(rim->Position() + kWordFromRim);
        if (screen.z > 0) at = canvas->ScreenToCanvas({screen.x, screen.y}, GetWorld().Input().screenSize);
    }
    const auto keep = [](float v, float lo, float hi) { return lo <= hi ? std::clamp(v, lo, hi) : (lo + hi) * 0.5f; };
    // Under the HUD's top rows, which it must not cover.
    const float top = _safe.max.y - (kRowHeight + kChipGap) * 3;
    box->LocalPosition({keep(at.x, _safe.min.x + half.x, _safe.max.x - half.x), keep(at.y, _safe.min.y + half.y, top - half.y)});
}

void HudView::WordAlpha(float alpha) {
    engine::Text* text = _word.Get();
    if (!text) return;
    text->Color(WithAlpha(_wordColor, alpha));
    // The chip is scaled by the same alpha to fade in step with the text: at 0.5 it is drawn at
    // 0.275.
    if (engine::Image* chip = text->GetComponent<engine::Image>()) chip->Color({0, 0, 0, kWordChipAlpha * alpha});
}

// The release window around the moving target: a release inside it scores.
void HudView::ShowShootZone() {
    engine::UIElement* zone = _shootZone.Get();
    CanvasController* canvas = CanvasController::Instance.Get();
    const PlayerViewController* player = PlayerViewController::Instance.Get();
    if (!zone || !canvas || !player) return;
    const float length = 2 * CanvasFillScreen::kBarHalfLength;
    const float centre = canvas->CanvasFillScreenInGame().TargetValue() * length - CanvasFillScreen::kBarHalfLength;
    const float reach = player->Properties().SuccesThreshold * length;
    const float low = std::max(-CanvasFillScreen::kBarHalfLength, centre - reach);
    const float high = std::min(CanvasFillScreen::kBarHalfLength, centre + reach);
    zone->Size({zone->Size().x, std::max(0.0f, high - low)});
    zone->LocalPosition({0, (low + high) * 0.5f});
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
    const int slot = EndGameArea::SlotIndexFor(bar.FillAmount(), _meterSlotCount);
    const auto& palette = area->Properties().SlotMaterials;
    engine::Text* readout = _meterSlot.Get();
    if (slot >= 0 && !palette.empty()) {
        const engine::Color colour = palette[static_cast<std::size_t>(slot) % palette.size()].color;
        if (engine::Image* fill = bar.FillImage.Get()) fill->Color(WithAlpha(colour, 1));
        // White on the slot's colour made dark: the number reads over any slot it is drawn over.
        if (engine::Image* chip = readout ? readout->GetComponent<engine::Image>() : nullptr)
            chip->Color({colour.r * kReadoutShade, colour.g * kReadoutShade, colour.b * kReadoutShade, 0.92f});
    }
    if (ShowNumber(readout, "%dX", slot >= 0 ? EndGameArea::SlotMultiplier(slot) : 0, _shownSlot)) FitChip(*readout, kChipPad);

    // "TAP!" beats while the countdown runs and goes once the taps stop counting towards the jump.
    engine::Text* tap = _tapLabel.Get();
    if (!tap) return;
    const PlayerEndGame* taps = PlayerEndGame::Instance.Get();
    const bool counting = taps && taps->Properties().EndGameTime > 0;
    if (tap->GetGameObject().ActiveSelf() != counting) tap->GetGameObject().SetActive(counting);
    if (!counting) return;
    const float beat = std::fabs(std::sin(GetWorld().TimeSinceLevelLoad() * 3.14159265f * kTapPulsesPerSecond));
    const float scale = 1 + kTapPulse * beat;
    tap->GetTransform().LocalScale({scale, scale, 1});
}
