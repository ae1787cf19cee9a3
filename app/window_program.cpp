// In the window program the window side is linked in: it runs here.
#include "app/window_launch.h"
#include "app/window_run.h"

int RunInWindow(const CommandLine& c, char**) { return c.screenshot.empty() ? RunWindow(c) : RunScreenshot(c); }
