// The game without a window: frames at a fixed 1/60 s on the headless platform, played by an input
// script, by the autoplay or by nobody.
#pragma once

#include "app/command_line.h"

// Runs until the time limit, the game's quit, or the requested number of levels has been won; prints one
// line per finished level and a summary. The exit code says whether every requested level was won.
int RunHeadless(const CommandLine& c);
