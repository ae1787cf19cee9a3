// The locker: a panel opened from the start screen with a tab of ball looks and a tab of runner looks.
// Each tab is a grid of tiles (the look, its price or whether it is owned or worn, a lock on a look not
// owned); a tap on a tile selects it and shows it large in the preview with its name and what it
// costs; the action button buys the selected look ("Buy  60"), wears an owned one ("Use") or says it is
// worn already ("In use"). A purchase the coins do not cover is refused on the screen ("Need 20
// more coins", in red) and changes nothing. A purchase sounds and feels like a basket made, a refusal like a
// miss. The start screen's coin total (`_startCoinsText`) follows what was spent. The catalog is read from the content file named in
// `_catalogFile`; the worn looks are shown on the balls and the runner as the scene starts.
// The first live screen registers; a later one is left alone.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields_fwd.h"
#include "engine/core/game_object.h"
#include "engine/core/instance_ref.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"
#include "game/locker/locker.h"

class LockerScreen final : public engine::Component {
public:
    static inline engine::InstanceRef<LockerScreen> Instance;

    bool IsOpen() const { return _isOpen; }
    void Open();
    void Close();
    void ShowBalls() { ShowTab(LookKind::Ball); }
    void ShowRunners() { ShowTab(LookKind::Runner); }
    // A tile of the tab shown; one beyond the tab's looks does nothing.
    void SelectTile(int index);
    // Buys the selected look, or wears it when owned.
    void Act();

    LookKind Tab() const { return _tab; }
    // Null while the catalog or the save manager is missing, or no look is selected.
    const LockerItem* Selected() const;
    // Null in a scene without a save manager.
    Locker* GetLocker() { return _locker ? &*_locker : nullptr; }
    const std::string& StateText() const;
    const std::vector<engine::Ref<engine::GameObject>>& Tiles() const { return _tiles; }
    const std::string& CatalogFile() const { return _catalogFile; }

    static void Reflect(engine::Fields<LockerScreen>& fields);

protected:
    void Awake() override;
    void Start() override;

private:
    void ShowTab(LookKind kind);
    void Refresh();
    void PaintTile(engine::GameObject& tile, const LockerItem* item, bool selected);

    std::string _catalogFile = "locker.json";
    engine::Ref<engine::GameObject> _panel;
    engine::Ref<engine::Text> _coinsText;
    engine::Ref<engine::Text> _startCoinsText;
    engine::Ref<engine::Image> _ballsTab;
    engine::Ref<engine::Image> _runnersTab;
    engine::Ref<engine::GameObject> _ballPreview;
    engine::Ref<engine::GameObject> _runnerPreview;
    engine::Ref<engine::Text> _nameText;
    engine::Ref<engine::Text> _stateText;
    engine::Ref<engine::Image> _actionButton;
    engine::Ref<engine::Text> _actionLabel;
    std::vector<engine::Ref<engine::GameObject>> _tiles;
    engine::Color _tabOnColor{0.78f, 0.31f, 0.03f, 1};
    engine::Color _tabOffColor{0.22f, 0.24f, 0.34f, 1};
    engine::Color _tileColor{0.16f, 0.18f, 0.3f, 1};
    engine::Color _tileSelectedColor{1, 0.82f, 0.28f, 1};
    engine::Color _buyColor{0.1f, 0.5f, 0.2f, 1};
    engine::Color _useColor{0.16f, 0.3f, 0.72f, 1};
    engine::Color _idleColor{0.36f, 0.37f, 0.44f, 1};
    engine::Color _textColor{1, 1, 1, 1};
    engine::Color _refusedColor{1, 0.45f, 0.4f, 1};

    std::optional<LockerCatalog> _catalog;
    std::optional<Locker> _locker;
    LookKind _tab = LookKind::Ball;
    int _selected = 0;
    bool _refused = false;  // the last purchase of the selected look was refused
    bool _isOpen = false;
};
