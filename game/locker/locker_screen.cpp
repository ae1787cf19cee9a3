/*
 * Runs the locker panel: it loads the catalog, joins it to the save through a Locker and redraws
 * after each choice. Awake is where _locker is made, so without a catalog or a save manager there,
 * opening, selecting and buying do nothing. A tap changes the tab, the selection or what the
 * Locker records, and Refresh then repaints the whole panel from that state.
 */
#include "game/locker/locker_screen.h"

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "game/save/save_manager.h"
#include "game/services/haptic.h"
#include "game/services/sound.h"

namespace {

// Null when the path finds nothing, so callers test the result and an object without that part is
// painted as far as it goes.
template <typename T>
T* Part(engine::GameObject& root, std::string_view path) {
    engine::Transform* found = root.GetTransform().Find(path);
    return found ? found->GetGameObject().GetComponent<T>() : nullptr;
}

void SetActive(engine::GameObject& root, std::string_view path, bool active) {
    if (engine::Transform* found = root.GetTransform().Find(path)) found->GetGameObject().SetActive(active);
}

void Tint(engine::GameObject& root, std::string_view path, engine::Color color) {
    if (engine::Image* image = Part<engine::Image>(root, path)) image->Color(color);
}

// A flat ball: "Base" (the ball), "Accent" (the right half's colour, for halves) and the lines
// "LineA" (across) and "LineB" (down).
void PaintBall(engine::GameObject& root, const BallLook& look) {
    Tint(root, "Base", look.base);
    Tint(root, "Accent", look.accent);
    // Halves are split by the basketball's own dark line, as the ball model draws them.
    Tint(root, "LineA", look.lines);
    Tint(root, "LineB", look.pattern == BallPattern::Halves ? BallLook{}.lines : look.lines);
    // Seams shows both lines, Halves the accent and the line down, Plain none of them. Each part
    // is set on every call, because the same preview is painted with one pattern after another.
    SetActive(root, "Accent", look.pattern == BallPattern::Halves);
    SetActive(root, "LineA", look.pattern == BallPattern::Seams);
    SetActive(root, "LineB", look.pattern != BallPattern::Plain);
}

// A flat runner seen from behind: "Hair", "Shirt" with its "Number", "Shorts".
void PaintRunner(engine::GameObject& root, const RunnerLook& look) {
    Tint(root, "Hair", look.hair);
    Tint(root, "Shirt", look.shirt);
    Tint(root, "Shorts", look.shorts);
    // Number 0 writes an empty text, which also clears the digits of the look painted here before.
    if (engine::Text* number = Part<engine::Text>(root, "Shirt/Number"))
        number->Value(look.number > 0 ? std::to_string(look.number) : std::string());
}

const std::string kInUse = "In use";
const std::string kOwned = "Owned";

}  // namespace

// Lists the settings and the scene references. State made at run time, such as _locker and
// _selected, is left out.
void LockerScreen::Reflect(engine::Fields<LockerScreen>& fields) {
    fields.Add("_catalogFile", &LockerScreen::_catalogFile);
    fields.Add("_panel", &LockerScreen::_panel);
    fields.Add("_coinsText", &LockerScreen::_coinsText);
    fields.Add("_startCoinsText", &LockerScreen::_startCoinsText);
    fields.Add("_ballsTab", &LockerScreen::_ballsTab);
    fields.Add("_runnersTab", &LockerScreen::_runnersTab);
    fields.Add("_ballPreview", &LockerScreen::_ballPreview);
    fields.Add("_runnerPreview", &LockerScreen::_runnerPreview);
    fields.Add("_nameText", &LockerScreen::_nameText);
    fields.Add("_stateText", &LockerScreen::_stateText);
    fields.Add("_actionButton", &LockerScreen::_actionButton);
    fields.Add("_actionLabel", &LockerScreen::_actionLabel);
    fields.Add("_tiles", &LockerScreen::_tiles);
    fields.Add("_tabOnColor", &LockerScreen::_tabOnColor);
    fields.Add("_tabOffColor", &LockerScreen::_tabOffColor);
    fields.Add("_tileColor", &LockerScreen::_tileColor);
    fields.Add("_tileSelectedColor", &LockerScreen::_tileSelectedColor);
    fields.Add("_buyColor", &LockerScreen::_buyColor);
    fields.Add("_useColor", &LockerScreen::_useColor);
    fields.Add("_idleColor", &LockerScreen::_idleColor);
    fields.Add("_textColor", &LockerScreen::_textColor);
    fields.Add("_refusedColor", &LockerScreen::_refusedColor);
}

void LockerScreen::Awake() {
    // A later screen stops here without a catalog or a locker, so its own methods find nothing to
    // work on.
    if (Instance) return;
    Instance = this;
    LockerCatalogLoad load = LoadLockerCatalog(_catalogFile);
    if (!load.catalog) {
        // The scene check refuses a scene with a bad catalog before it plays; a scene built in code
        // that skips the check plays without a locker.
        engine::LogError(load.error);
        return;
    }
    // The catalog reaches its final place before the Locker is built on it; ShowTab counts on the
    // Locker's looks being elements of these lists.
    _catalog = std::move(*load.catalog);
    // The records are restored at the save manager's creation, which comes first in the scene.
    if (SaveManager* save = SaveManager::Instance.Get()) _locker.emplace(*_catalog, *save);
}

void LockerScreen::Start() {
    if (engine::GameObject* panel = _panel.Get()) panel->SetActive(false);
    // What the player wears shows from the first frame of every scene.
    if (_locker) DressWornLooks(*_locker);
}

// A second call while open is ignored; it would otherwise throw the player back to the balls tab.
void LockerScreen::Open() {
    if (_isOpen || !_locker) return;
    _isOpen = true;
    if (engine::GameObject* panel = _panel.Get()) panel->SetActive(true);
    ShowTab(LookKind::Ball);
}

// Leaves the tab and the selection as they are, since Open sets both anew.
void LockerScreen::Close() {
    if (!_isOpen) return;
    _isOpen = false;
    if (engine::GameObject* panel = _panel.Get()) panel->SetActive(false);
}

void LockerScreen::ShowTab(LookKind kind) {
    if (!_locker) return;
    _tab = kind;
    const std::vector<LockerItem>& looks = _catalog->Of(kind);
    const LockerItem& worn = _locker->Worn(kind);
    // Turns the worn look into its index by pointer distance, so the third look gives 2. Worn must
    // return a reference into this very vector; a copy would make the subtraction meaningless.
    _selected = static_cast<int>(&worn - looks.data());
    _refused = false;
    Refresh();
}

void LockerScreen::SelectTile(int index) {
    if (!_locker || index < 0 || index >= static_cast<int>(_catalog->Of(_tab).size())) return;
    _selected = index;
    // The refusal belonged to the look selected before.
    _refused = false;
    Refresh();
}

// A result that is not null also tells Refresh and Act that _locker exists, and with it _catalog,
// so they use both without further tests.
const LockerItem* LockerScreen::Selected() const {
    if (!_locker) return nullptr;
    const std::vector<LockerItem>& looks = _catalog->Of(_tab);
    return _selected >= 0 && _selected < static_cast<int>(looks.size()) ? &looks[static_cast<std::size_t>(_selected)] : nullptr;
}

// Needs an open panel as well as a selection. An owned look is worn and never bought again; the
// outcome of a purchase picks the sound and the haptic.
void LockerScreen::Act() {
    const LockerItem* item = Selected();
    if (!item || !_isOpen) return;
    if (_locker->Owns(*item)) {
        _locker->Wear(*item);
    } else if (_locker->Buy(*item) == BuyOutcome::Bought) {
        Sound::Play(SoundEffect::Basket);
        Haptic::Success();
    } else {
        // Stays set until another tab or tile is chosen. A later purchase that succeeds need not
        // clear it, because Refresh heeds it only for a look not owned.
        _refused = true;
        Sound::Play(SoundEffect::Miss);
        Haptic::Warning();
    }
    Refresh();
}

const std::string& LockerScreen::StateText() const {
    // Gives the returned reference something lasting to refer to when there is no text.
    static const std::string none;
    const engine::Text* text = _stateText.Get();
    return text ? text->Value() : none;
}

void LockerScreen::Refresh() {
    const LockerItem* selected = Selected();
    if (!selected) return;
    const std::int32_t coins = _locker->Coins();
    for (engine::Text* text : {_coinsText.Get(), _startCoinsText.Get()})
        if (text) text->Value(std::to_string(coins));
    if (engine::Image* tab = _ballsTab.Get()) tab->Color(_tab == LookKind::Ball ? _tabOnColor : _tabOffColor);
    if (engine::Image* tab = _runnersTab.Get()) tab->Color(_tab == LookKind::Runner ? _tabOnColor : _tabOffColor);

    const std::vector<LockerItem>& looks = _catalog->Of(_tab);
    // Goes over the tiles, not the looks: with nine tiles and four looks, tiles 4 to 8 get null
    // and are hidden.
    for (std::size_t i = 0; i < _tiles.size(); ++i) {
        if (engine::GameObject* tile = _tiles[i].Get())
            PaintTile(*tile, i < looks.size() ? &looks[i] : nullptr, static_cast<int>(i) == _selected);
    }

    // Only the preview of the tab shown is painted; the other is just hidden.
    if (engine::GameObject* preview = _ballPreview.Get()) {
        preview->SetActive(_tab == LookKind::Ball);
        if (_tab == LookKind::Ball) PaintBall(*preview, selected->ball);
    }
    if (engine::GameObject* preview = _runnerPreview.Get()) {
        preview->SetActive(_tab == LookKind::Runner);
        if (_tab == LookKind::Runner) PaintRunner(*preview, selected->runner);
    }
    if (engine::Text* name = _nameText.Get()) name->Value(selected->name);

    const bool owned = _locker->Owns(*selected);
    const bool worn = owned && _locker->IsWorn(*selected);
    // Worn is tested before owned, here and for the button below, since a worn look is owned too
    // and would otherwise read "Owned" and offer "Use".
    std::string state = worn ? kInUse : owned ? kOwned : std::to_string(selected->price) + " coins";
    // With a price of 60 and 40 coins this reads "Need 20 more coins".
    if (!owned && _refused) state = "Need " + std::to_string(selected->price - coins) + " more coins";
    if (engine::Text* text = _stateText.Get()) {
        text->Value(state);
        text->Color(!owned && _refused ? _refusedColor : _textColor);
    }
    if (engine::Image* button = _actionButton.Get()) button->Color(worn ? _idleColor : owned ? _useColor : _buyColor);
    if (engine::Text* label = _actionLabel.Get())
        label->Value(worn ? kInUse : owned ? std::string("Use") : "Buy  " + std::to_string(selected->price));
}

// Uses _locker untested, so it may be called only once that exists, as Refresh makes sure. A null
// item hides the tile and leaves its parts as they were.
void LockerScreen::PaintTile(engine::GameObject& tile, const LockerItem* item, bool selected) {
    tile.SetActive(item != nullptr);
    if (!item) return;
    Tint(tile, "Frame", selected ? _tileSelectedColor : _tileColor);
    const bool ball = item->kind == LookKind::Ball;
    SetActive(tile, "Ball", ball);
    SetActive(tile, "Runner", !ball);
    if (engine::Transform* look = tile.GetTransform().Find(ball ? "Ball" : "Runner")) {
        if (ball) PaintBall(look->GetGameObject(), item->ball);
        else PaintRunner(look->GetGameObject(), item->runner);
    }
    const bool owned = _locker->Owns(*item);
    SetActive(tile, "Lock", !owned);
    if (engine::Text* price = Part<engine::Text>(tile, "Price"))
        price->Value(owned ? (_locker->IsWorn(*item) ? kInUse : kOwned) : std::to_string(item->price));
}
