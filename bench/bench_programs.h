// The programs a whole-process benchmark starts: HOOPSTACK_BENCH_PROGRAMS=A:B (':'-separated), so that a
// before/after pair runs in one benchmark and shares the machine's moods; without it, this build's
// program (HOOPSTACK_PROGRAM, set by the benchmark's target).
#pragma once

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> Programs() {
    std::vector<std::string> programs;
    if (const char* list = std::getenv("HOOPSTACK_BENCH_PROGRAMS"); list && *list) {
        std::stringstream in(list);
        for (std::string p; std::getline(in, p, ':');)
            if (!p.empty()) programs.push_back(p);
    }
    if (programs.empty()) programs.push_back(HOOPSTACK_PROGRAM);
    return programs;
}
