// Runs the game in an SDL window drawn by the OpenGL renderer: interactive play, or a fixed number of
// frames at 1/60 s (played by a script or the autoplay) whose last picture is written to a PNG file.
#pragma once

#include "app/command_line.h"

// Exit status of the program; errors are written to stderr.
int RunWindow(const CommandLine& c);
int RunScreenshot(const CommandLine& c);
