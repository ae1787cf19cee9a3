// The computer player as the command line sets it up: --skill (else the player's own default), --seed
// and --autoplay-buys.
#pragma once

#include "app/command_line.h"
#include "game/autoplay/autoplay.h"

inline AutoplaySettings AutoplaySettingsOf(const CommandLine& c) {
    AutoplaySettings settings;
    if (c.skill) settings.skill = *c.skill;
    settings.seed = c.seed.value_or(0);
    settings.buys = c.autoplayBuys;
    return settings;
}
