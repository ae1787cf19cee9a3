// The game without a window: frames at a fixed 1/60 s on the headless platform, played by an input
// script, by the autoplay or by nobody.
#pragma once

#include "app/command_line.h"

// Called with the exit status once the run is over, while the runtime, the world and the kept scene
// still stand; what it returns is the run's status. The program leaves the process from there.
using HeadlessRunEnd = int (*)(int exitCode);

// Runs until the time limit, the game's quit, or the requested number of levels has been won; prints one
// line per finished level and a summary. The exit code says whether every requested level was won.
int RunHeadless(const CommandLine& c, HeadlessRunEnd end = nullptr);
