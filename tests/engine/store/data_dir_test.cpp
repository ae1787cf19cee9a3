/*
 * Checks which folder ResolveDataDir picks from a command line value and three environment
 * variables. A table of cases drives one test body: it starts a log capture, puts the case's
 * variables in place, resolves, and compares both the path and whether an error was logged. The
 * variables belong to the whole process, so a guard object restores them when the body ends.
 */
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/store/preferences_store.h"
#include "store_fixture.h"

namespace engine {
namespace {

// Environment walks this list both to set and to restore. A variable that ResolveDataDir reads but
// that is missing here would leak in from the shell running the tests.
const char* const kVariables[] = {"HOOPSTACK_DATA_DIR", "XDG_DATA_HOME", "HOME"};

// Sets the three variables for one case and puts the originals back afterwards.
class Environment {
public:
    explicit Environment(const std::map<std::string, std::string>& values) {
        for (const char* name : kVariables) {
            // The old value is copied into a string before setenv runs, because the pointer from
            // getenv may not outlive a change to the variable.
            if (const char* old = std::getenv(name)) _saved[name] = old;
            if (auto it = values.find(name); it != values.end()) ::setenv(name, it->second.c_str(), 1);
            else ::unsetenv(name);
        }
    }
    ~Environment() {
        for (const char* name : kVariables) {
            // A name without a saved value was unset before the case, so it is unset again rather
            // than left empty.
            if (auto it = _saved.find(name); it != _saved.end()) ::setenv(name, it->second.c_str(), 1);
            else ::unsetenv(name);
        }
    }

private:
    std::map<std::string, std::string> _saved;
};

struct DataDirCase {
    const char* name;
    // nullopt means no command line value was given; an empty string means one was given but is
    // blank. Both fall through to the environment.
    std::optional<std::string> cli;
    std::map<std::string, std::string> env;
    std::string expected;  // empty: none found
};

class ResolveDataDirTable : public ::testing::TestWithParam<DataDirCase> {};

TEST_P(ResolveDataDirTable, PicksTheFirstUsableSource) {
    test_support::LogCapture log;
    Environment env(GetParam().env);
    EXPECT_EQ(ResolveDataDir(GetParam().cli).string(), GetParam().expected);
    // Compares two booleans, so it checks both ways: the error must appear when no folder is
    // expected and must be absent otherwise.
    EXPECT_EQ(log.Contains("error", "no data directory"), GetParam().expected.empty());
}

const std::map<std::string, std::string> kAll = {
    {"HOOPSTACK_DATA_DIR", "/env/dir"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}};

INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveDataDirTable,
    ::testing::Values(
        DataDirCase{"cli_wins_over_everything", "/cli/dir", kAll, "/cli/dir"},
        DataDirCase{"relative_cli_kept_as_given", "rel/dir", kAll, "rel/dir"},
        DataDirCase{"empty_cli_is_skipped", "", kAll, "/env/dir"},
        DataDirCase{"env_dir_without_cli", std::nullopt, kAll, "/env/dir"},
        DataDirCase{"xdg_without_env_dir", std::nullopt, {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}},
                    "/xdg/hoopstack"},
        DataDirCase{"empty_env_dir_is_skipped", std::nullopt,
                    {{"HOOPSTACK_DATA_DIR", ""}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}}, "/xdg/hoopstack"},
        DataDirCase{"relative_xdg_is_ignored", std::nullopt, {{"XDG_DATA_HOME", "xdg"}, {"HOME", "/home/p"}},
                    "/home/p/.local/share/hoopstack"},
        DataDirCase{"empty_xdg_is_ignored", std::nullopt, {{"XDG_DATA_HOME", ""}, {"HOME", "/home/p"}},
                    "/home/p/.local/share/hoopstack"},
        DataDirCase{"home_only", std::nullopt, {{"HOME", "/home/p"}}, "/home/p/.local/share/hoopstack"},
        DataDirCase{"nothing_at_all", std::nullopt, {}, ""},
        DataDirCase{"empty_home", std::nullopt, {{"HOME", ""}}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
