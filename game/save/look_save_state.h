// The looks the player wears, kept as a record of its own under the key "LookSave" beside the others
// (whose formats stay as they are): the locker item id of the ball look and of the runner look in use,
// 0 for the look worn before anything is bought. Which looks are owned is the purchases record's
// (StoreItemState); this one only says which of them is in use. A change is saved at once through the
// live SaveManager (none live: it stays in memory only).
#pragma once

#include <cstdint>

class Helper;

class LookSaveState {
public:
    std::int32_t Ball() const { return ball; }
    void Ball(std::int32_t itemId);
    std::int32_t Runner() const { return runner; }
    void Runner(std::int32_t itemId);

private:
    friend class Helper;
    void Save() const;

    std::int32_t ball = 0;
    std::int32_t runner = 0;
};
