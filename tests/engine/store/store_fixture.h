// Shared pieces of the store tests: captured log lines, a fresh folder per test (tests/support), and a
// way to make a read-only folder bite even when the tests run as root.
#pragma once

#include <linux/capability.h>
#include <regex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace test_support {

using test_support::LogCapture;
using test_support::ReadAll;
using test_support::TempDir;
using test_support::WriteAll;

// Whether the whole of text matches pattern, a POSIX extended regular expression (the C library's, whose
// few functions compile in no time, unlike std::regex's templates).
inline bool MatchesWhole(const std::string& text, const std::string& pattern) {
    regex_t compiled;
    if (::regcomp(&compiled, ("^(" + pattern + ")$").c_str(), REG_EXTENDED | REG_NOSUB) != 0) {
        ADD_FAILURE() << "bad pattern " << pattern;
        return false;
    }
    const bool matched = ::regexec(&compiled, text.c_str(), 0, nullptr, 0) == 0;
    ::regfree(&compiled);
    return matched;
}

// Takes write permission away from a folder for this thread's lifetime of the object. Root ignores
// permission bits through CAP_DAC_OVERRIDE, so that capability is lowered in the thread's effective
// set (it stays permitted and comes back at the end).
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const std::filesystem::path& dir) : _dir(dir) {
        std::filesystem::permissions(_dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        _header.version = _LINUX_CAPABILITY_VERSION_3;
        _header.pid = 0;
        if (::syscall(SYS_capget, &_header, _saved) == 0) {
            __user_cap_data_struct lowered[2] = {_saved[0], _saved[1]};
            lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
            _lowered = ::syscall(SYS_capset, &_header, lowered) == 0;
        }
    }
    ~ReadOnlyFolder() {
        if (_lowered) ::syscall(SYS_capset, &_header, _saved);
        std::filesystem::permissions(_dir, std::filesystem::perms::owner_all);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // Whether a file can in fact not be created there (so the test checks what it means to).
    bool Holds() const {
        const std::filesystem::path probe = _dir / "probe";
        std::ofstream out(probe);
        if (!out) return true;
        out.close();
        std::filesystem::remove(probe);
        return false;
    }

private:
    std::filesystem::path _dir;
    __user_cap_header_struct _header{};
    __user_cap_data_struct _saved[2]{};
    bool _lowered = false;
};

}  // namespace test_support
