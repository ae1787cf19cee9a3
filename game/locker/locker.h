// Buying and wearing the locker's looks. What is owned is the purchases record's: a look is bought
// through StoreItemState.AddBuy with its id (count 1), and owned while that count is above 0; the
// first look of each list is free and owned from the start. What is worn is the looks record's
// (LookSaveState); a worn id the catalog no longer holds, or one not owned (an edited save), falls back
// to the free look. Coins are the coin record's: a look that costs more than the total is refused and
// nothing changes.
#pragma once

#include <cstdint>

#include "game/locker/locker_catalog.h"

class SaveManager;

enum class BuyOutcome {
    Bought,       // paid for, in the purchases record, and worn
    Owned,        // already owned: nothing to pay
    TooFewCoins,  // refused: the total does not cover the price
};

class Locker {
public:
    Locker(const LockerCatalog& catalog, SaveManager& save) : _catalog(catalog), _save(save) {}

    const LockerCatalog& Catalog() const { return _catalog; }
    std::int32_t Coins() const;

    bool Owns(const LockerItem& item) const;
    const LockerItem& Worn(LookKind kind) const;
    bool IsWorn(const LockerItem& item) const { return &Worn(item.kind) == &item; }

    // Pays for `item` and wears it; traced as "buy" (item, price, total). The purchase is saved before
    // the coins are taken, so a program stopped in between keeps the look rather than losing the coins.
    BuyOutcome Buy(const LockerItem& item);
    // Wears an owned look; false, changing nothing, for one not owned.
    bool Wear(const LockerItem& item);

    // The cheapest look not owned that the total covers (the earlier in the catalog of two at one
    // price, balls before runners); null when there is none.
    const LockerItem* CheapestAffordable() const;

private:
    const LockerCatalog& _catalog;
    SaveManager& _save;
};

// Shows the worn looks on every ball and on the runner, from the next frame drawn on.
void DressWornLooks(const Locker& locker);
