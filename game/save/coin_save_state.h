// The player's coins, kept as a record of their own under the key "CoinSave" beside the others (whose
// formats stay as they are). The record holds what was ever earned and what was ever spent, both
// only growing: folding in a copy another program saved (record_merge.h keeps the larger of each)
// never hands back coins already spent. The total is their difference.
//
// This is the coin API: read the total, earn, spend. Each change is saved at once through the live
// SaveManager (none live: it stays in memory only) and traced as "coins" (amount, reason, total).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class Helper;

// The most coins a player holds: far more than years of play pay (a level pays tens), so a stored
// total beyond it comes from a damaged or edited save.
inline constexpr std::int32_t kMostCoins = 9'999'999;

class CoinSaveState {
public:
    std::int32_t Total() const { return earned - spent; }

    // Adds `amount` for `reason` (what paid it: "won", "daily", ...), held at kMostCoins. False,
    // changing nothing, for an amount of 0 or less, or when the total is already at its most.
    bool Earn(std::int32_t amount, std::string_view reason);
    // Takes `price` for `item` when the total covers it. False, changing nothing, when it does not or
    // the price is below 0.
    bool Spend(std::int32_t price, std::string_view item);

    // A restored record that makes no sense (a member below 0, more spent than earned, a total beyond
    // kMostCoins) is brought within reason; empty when it was fine, else what was wrong, for a warning.
    std::string Clamp();

private:
    friend class Helper;
    void Save() const;
    void TraceChange(std::int32_t amount, std::string_view reason) const;

    std::int32_t earned = 0;
    std::int32_t spent = 0;
};
