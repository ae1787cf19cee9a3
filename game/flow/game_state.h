// The phase of a level. Gameplay components act only while it is Playing; Won, Failed and Draw are
// final until the scene is loaded again.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/core/fields_fwd.h"

enum class GameState : std::int32_t {
    Null = 0,
    Playing = 1,
    Failed = 2,
    Won = 3,
    Draw = 4,
};

template <>
struct engine::EnumNames<GameState> {
    static std::span<const char* const> Get() {
        static constexpr std::array<const char*, 5> names{"Null", "Playing", "Failed", "Won", "Draw"};
        return names;
    }
};

// The state's name as scene files and the trace spell it; "?" for a value outside the enumeration.
inline const char* GameStateName(GameState state) {
    auto names = engine::EnumNames<GameState>::Get();
    auto index = static_cast<std::size_t>(state);
    return index < names.size() ? names[index] : "?";
}
