/*
 * Keeps the coin total as the difference of two counters: Earn raises one, Spend the other, and
 * each traces and saves after its change. Clamp repairs a restored pair in memory and does not
 * save it.
 */
#include "game/save/coin_save_state.h"

#include <algorithm>
#include <limits>

#include "engine/core/trace.h"
#include "game/save/save_manager.h"

bool CoinSaveState::Earn(std::int32_t amount, std::string_view reason) {
    if (amount <= 0) return false;
    const std::int32_t room = kMostCoins - Total();
    if (room <= 0) return false;
    // Near the limit only a part is paid: with a total of 9,999,990 an award of 20 adds 9, and the
    // trace reports 9.
    amount = std::min(amount, room);
    // What was earned and spent only grow; long before either could overflow, both drop by what was
    // spent, which leaves the total as it is.
    if (earned > std::numeric_limits<std::int32_t>::max() - amount) {
        earned -= spent;
        spent = 0;
    }
    earned += amount;
    TraceChange(amount, reason);
    Save();
    return true;
}

bool CoinSaveState::Spend(std::int32_t price, std::string_view item) {
    if (price < 0 || price > Total()) return false;
    spent += price;
    TraceChange(-price, item);
    Save();
    return true;
}

std::string CoinSaveState::Clamp() {
    // Signs and order are tested before Total, so its subtraction cannot overflow here.
    if (earned >= 0 && spent >= 0 && spent <= earned && Total() <= kMostCoins) return {};
    const std::string was =
        "earned " + std::to_string(earned) + ", spent " + std::to_string(spent);
    earned = std::max(earned, 0);
    spent = std::clamp(spent, 0, earned);
    // The surplus is booked as spent and earned stays as it is: earned 12,000,000 with spent 0
    // becomes spent 2,000,001, which leaves 9,999,999.
    if (Total() > kMostCoins) spent = earned - kMostCoins;
    return was + "; the total is now " + std::to_string(Total());
}

void CoinSaveState::Save() const {
    if (SaveManager* manager = SaveManager::Instance.Get()) manager->SaveCoins();
}

void CoinSaveState::TraceChange(std::int32_t amount, std::string_view reason) const {
    if (!engine::Trace::Enabled()) return;
    engine::Trace::Event("coins").Field("amount", amount).Field("reason", reason).Field("total", Total());
}
