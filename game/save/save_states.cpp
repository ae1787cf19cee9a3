/*
 * Turns a change to a record into a write of the whole save. A setter assigns its field first and
 * then calls its record's Save, which reaches the live manager through one shared helper, so the
 * manager already sees the new value when it writes. The purchase counts can also change in memory
 * alone, through AddBuy.
 */
#include "game/save/save_states.h"

#include "game/save/save_manager.h"

namespace {

void SaveThroughManager() {
    if (SaveManager* manager = SaveManager::Instance.Get()) manager->Save();
}

// Counts wrap like the 32-bit integers they are stored as, rather than overflowing.
std::int32_t WrappingAdd(std::int32_t a, std::int32_t b) {
    // Unsigned addition is defined modulo 2^32, where signed overflow would be undefined:
    // 2147483647 plus 1 gives -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

std::int32_t NextLevel(std::int32_t level) {
    // Zero and negative levels are treated as level 1, whose successor is 2.
    if (level < 1) return 2;
    // The limit is tested before adding, so even the largest 32-bit value is never incremented:
    // 999999 gives 1000000, and 1000000 stays.
    return level >= kMaxLastLevel ? kMaxLastLevel : level + 1;
}

void GameSaveState::LastLevel(std::int32_t value) {
    _lastLevel = value;
    Save();
}
void GameSaveState::PlayerLevel(std::int32_t value) {
    _playerLevel = value;
    Save();
}
void GameSaveState::CurrentPowerLevel(std::int32_t value) {
    _currentPowerLevel = value;
    Save();
}
void GameSaveState::Save() { SaveThroughManager(); }

void SettingsSaveState::IsSoundOn(bool value) {
    isSoundOn = value;
    Save();
}
void SettingsSaveState::IsVibrationOn(bool value) {
    isVibrationOn = value;
    Save();
}
void SettingsSaveState::Save() { SaveThroughManager(); }

void StoreItemState::Items(std::vector<Item> value) {
    // Replaces the whole list as given, without merging repeated ids; lookups then use the first
    // of them.
    items = std::move(value);
    Save();
}

std::int32_t StoreItemState::GetBuyTimes(std::int32_t itemID) const {
    for (const Item& item : items)
        if (item.first == itemID) return item.second;
    return 0;
}

std::int32_t StoreItemState::AddBuy(std::int32_t itemID, std::int32_t buyTime) {
    for (Item& item : items) {
        if (item.first != itemID) continue;
        // Replaced in place, so the pair keeps its position: a count of 2 with buyTime 3 becomes
        // 5.
        item = Item(itemID, WrappingAdd(item.second, buyTime));
        return item.second;
    }
    // An unknown id counts as 0 so far, so buyTime itself is the first count.
    items.emplace_back(itemID, buyTime);
    return buyTime;
}

void StoreItemState::Save() { SaveThroughManager(); }

void DataSaveState::EventSent(bool value) {
    _eventSent = value;
    Save();
}
void DataSaveState::IsAdRemoved(bool value) {
    _isAdRemoved = value;
    Save();
}
void DataSaveState::IsConsentGiven(bool value) {
    _isConsentGiven = value;
    Save();
}
void DataSaveState::ShownReviewUs(bool value) {
    _shownReviewUs = value;
    Save();
}
void DataSaveState::Save() { SaveThroughManager(); }
