// The window side of the program (an SDL window, or a picture drawn off screen) lives in a program of
// its own, hoopstack_window, next to hoopstack: SDL, OpenGL, FreeType and libpng pull in some sixty
// shared libraries, and a headless run, --help or a save command would pay for loading them all.
#pragma once

#include "app/command_line.h"

// Runs `c` (the command line given as `argv`) in a window, or takes its --screenshot; the exit status.
// The headless program hands the whole command line to hoopstack_window and returns only when that
// program cannot be started; the window program runs it itself.
int RunInWindow(const CommandLine& c, char** argv);
