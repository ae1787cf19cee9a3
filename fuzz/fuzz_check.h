// A check inside a fuzz target: a broken promise of the reader under test is a crash, so that the
// fuzzer keeps the input that shows it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/utf8.h"

#define FUZZ_CHECK(condition, what)                                                             \
    do {                                                                                        \
        if (!(condition)) {                                                                     \
            std::fprintf(stderr, "%s:%d: check failed: %s (%s)\n", __FILE__, __LINE__, #condition, \
                         what);                                                                 \
            std::abort();                                                                       \
        }                                                                                       \
    } while (false)

// An error message quotes outside text escaped and cut short: whatever the input, it is one line of
// UTF-8 that a terminal or a JSON trace takes as it is.
inline bool IsOneShortLine(const std::string& message) {
    return message.size() <= 1024 && message.find('\n') == std::string::npos && engine::IsValidUtf8(message);
}
