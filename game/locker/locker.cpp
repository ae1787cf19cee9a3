/*
 * Computes ownership and worn looks from the save's records on each call, keeping no copy that
 * could go stale. Buying ends in the same wearing step as picking an owned look. That step stores
 * the choice, then shows both the ball and runner looks again.
 */
#include "game/locker/locker.h"

#include "engine/core/trace.h"
#include "game/save/save_manager.h"

std::int32_t Locker::Coins() const { return _save.Coins.Total(); }

bool Locker::Owns(const LockerItem& item) const {
    return item.price == 0 || _save.StoreItemState.GetBuyTimes(item.id) > 0;
}

const LockerItem& Locker::Worn(LookKind kind) const {
    const std::int32_t id = kind == LookKind::Ball ? _save.Looks.Ball() : _save.Looks.Runner();
    // Id 0 stands for the default look and skips the search; a runner's id stored as the ball
    // fails the kind check below.
    const LockerItem* item = id == 0 ? nullptr : _catalog.Find(id);
    if (item && item->kind == kind && Owns(*item)) return *item;
    return _catalog.Default(kind);
}

BuyOutcome Locker::Buy(const LockerItem& item) {
    if (Owns(item)) return BuyOutcome::Owned;
    if (item.price > Coins()) return BuyOutcome::TooFewCoins;
    _save.StoreItemState.AddBuy(item.id, 1);
    _save.Save();
    if (!_save.Coins.Spend(item.price, "buy")) {
        // Cannot happen while the total covers the price, which was just checked; if it ever does,
        // the look goes back rather than being given away.
        _save.StoreItemState.AddBuy(item.id, -1);
        _save.Save();
        return BuyOutcome::TooFewCoins;
    }
    if (engine::Trace::Enabled())
        engine::Trace::Event("buy").Field("item", item.id).Field("price", item.price).Field("total", Coins());
    // Wear refuses a look that is not owned, so it must come after AddBuy.
    Wear(item);
    return BuyOutcome::Bought;
}

bool Locker::Wear(const LockerItem& item) {
    if (!Owns(item)) return false;
    // Compared by address: pass the catalog's own item, since a copy of the default would store
    // its id instead of 0.
    const std::int32_t id = &item == &_catalog.Default(item.kind) ? 0 : item.id;
    if (item.kind == LookKind::Ball) _save.Looks.Ball(id);
    else _save.Looks.Runner(id);
    DressWornLooks(*this);
    return true;
}

const LockerItem* Locker::CheapestAffordable() const {
    const LockerItem* best = nullptr;
    const std::int32_t coins = Coins();
    // With 50 coins and unowned prices 60, 40, 30, 30, the first 30 is kept.
    for (const std::vector<LockerItem>* list : {&_catalog.balls, &_catalog.runners})
        for (const LockerItem& item : *list)
            if (!Owns(item) && item.price <= coins && (!best || item.price < best->price)) best = &item;
    return best;
}

void DressWornLooks(const Locker& locker) {
    ShowBallLook(locker.Worn(LookKind::Ball).ball);
    ShowRunnerLook(locker.Worn(LookKind::Runner).runner);
}
