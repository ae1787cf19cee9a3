// A check inside a fuzz target: a broken promise of the reader under test is a crash, so that the
// fuzzer keeps the input that shows it.
#pragma once

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, what)                                                             \
    do {                                                                                        \
        if (!(condition)) {                                                                     \
            std::fprintf(stderr, "%s:%d: check failed: %s (%s)\n", __FILE__, __LINE__, #condition, \
                         what);                                                                 \
            std::abort();                                                                       \
        }                                                                                       \
    } while (false)
