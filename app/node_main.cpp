// The headless program compiled to WebAssembly for node: the desktop program's headless runs (autoplay
// or script, trace, data folder) built by the page's compiler with the page's flags, so that builds of
// two optimisation levels can be played side by side and their traces compared
// (tests/web/optimisation_levels_test.mjs). Files are the machine's own (NODERAWFS).
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/headless_run.h"
#include "app/trace_check.h"

int main(int argc, char** argv) {
    CommandLineResult parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.Ok()) {
        std::cerr << "hoopstack_node: " << parsed.error << "\n";
        return kExitUsage;
    }
    const CommandLine& c = parsed.options;
    if (!c.headless || c.save || !c.screenshot.empty()) {
        std::cerr << "hoopstack_node: only headless runs (--headless) are built in\n";
        return kExitUsage;
    }
    return RunHeadless(c, [](int exitCode) { return CheckTrace(exitCode, "hoopstack_node"); });
}
