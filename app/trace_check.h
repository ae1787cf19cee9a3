// A trace that lost lines (a full disk) fails the run, however the game went: whoever reads the trace
// would otherwise take a cut one for the whole story. Called while the runtime stands, since the trace
// is its own; the trace is closed first, so a failing close counts too.
#pragma once

#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "engine/core/trace.h"

inline int CheckTrace(int exitCode, std::string_view program = "hoopstack") {
    engine::Trace::Close();
    const std::string& error = engine::Trace::WriteError();
    if (error.empty()) return exitCode;
    std::cerr << program << ": cannot write the trace file " << error << "\n";
    return exitCode == EXIT_SUCCESS ? EXIT_FAILURE : exitCode;
}
