// The four persistent records: progress, settings, purchases and one-time flags. Plain data, not scene
// components. Each setter stores the value and then saves all four records through the live
// SaveManager (none live: the value stays in memory only). The codec fills the fields directly, so
// restoring a record writes nothing.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class Helper;
class SaveManager;

// The highest level number kept: far beyond what anyone plays (a level takes about a minute), and low
// enough that level arithmetic never overflows. Loading clamps LastLevel to 1..kMaxLastLevel.
inline constexpr std::int32_t kMaxLastLevel = 1'000'000;

// The level after `level`: one more, held within 1..kMaxLastLevel (a damaged value counts as 1).
std::int32_t NextLevel(std::int32_t level);

class GameSaveState {
public:
    std::int32_t LastLevel() const { return _lastLevel; }
    void LastLevel(std::int32_t value);
    std::int32_t PlayerLevel() const { return _playerLevel; }
    void PlayerLevel(std::int32_t value);
    std::int32_t CurrentPowerLevel() const { return _currentPowerLevel; }
    void CurrentPowerLevel(std::int32_t value);

private:
    friend class Helper;
    friend class SaveManager;  // clamps a restored LastLevel without saving from inside Load
    void Save();

    std::int32_t _lastLevel = 1;
    std::int32_t _playerLevel = 1;
    std::int32_t _currentPowerLevel = 1;
};

class SettingsSaveState {
public:
    bool IsSoundOn() const { return isSoundOn; }
    void IsSoundOn(bool value);
    bool IsVibrationOn() const { return isVibrationOn; }
    void IsVibrationOn(bool value);

private:
    friend class Helper;
    void Save();

    bool isSoundOn = true;
    bool isVibrationOn = true;
};

class StoreItemState {
public:
    // (item id, buy count), in insertion order; ids are unique when only AddBuy adds them.
    using Item = std::pair<std::int32_t, std::int32_t>;

    const std::vector<Item>& Items() const { return items; }
    void Items(std::vector<Item> value);

    // The count of the first pair with this id; 0 when there is none.
    std::int32_t GetBuyTimes(std::int32_t itemID) const;
    // Adds buyTime (any sign) to the first matching pair in place, or appends a new pair; returns the
    // new count. Does not save: the change goes out with the next save from any trigger.
    std::int32_t AddBuy(std::int32_t itemID, std::int32_t buyTime);

private:
    friend class Helper;
    void Save();

    std::vector<Item> items;
};

class DataSaveState {
public:
    bool EventSent() const { return _eventSent; }
    void EventSent(bool value);
    bool IsAdRemoved() const { return _isAdRemoved; }
    void IsAdRemoved(bool value);
    bool IsConsentGiven() const { return _isConsentGiven; }
    void IsConsentGiven(bool value);
    bool ShownReviewUs() const { return _shownReviewUs; }
    void ShownReviewUs(bool value);

private:
    friend class Helper;
    void Save();

    bool _eventSent = false;
    bool _isAdRemoved = false;
    bool _isConsentGiven = false;
    bool _shownReviewUs = false;
};
