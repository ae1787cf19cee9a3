// The phase of a ball: it decides which contacts the ball reacts to and whether it rides the band.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/core/fields_fwd.h"

enum class StackObjectState : std::int32_t {
    Null = -1,  // never set by the game
    InGame = 0,
    InBand = 1,
    MoveToBand = 2,
    Done = 3,
    BlowYourSelf = 4,
};

// Scene files may name the states from InGame on; Null is only reachable as the integer -1.
template <>
struct engine::EnumNames<StackObjectState> {
    static std::span<const char* const> Get() {
        static constexpr std::array<const char*, 5> names{"InGame", "InBand", "MoveToBand", "Done", "BlowYourSelf"};
        return names;
    }
};
