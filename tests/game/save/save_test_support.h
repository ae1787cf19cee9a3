// Shared pieces of the save tests: the game's real file store on a fresh folder, a world to hold the
// manager, captured log lines, and shell helpers for the openssl command-line tool.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/store/preferences_store.h"
#include "game/save/helper.h"
#include "game/save/save_manager.h"
#include "tests/engine/store/store_fixture.h"

namespace save_test {

using test_support::LogCapture;
using test_support::ReadAll;
using test_support::TempDir;
using test_support::WriteAll;

inline const char* const kKeys[] = {"GameSave", "SettingsSave", "StoreSave", "DataSave"};

// Runs a shell command; its standard output, or nullopt when it exits with an error.
inline std::optional<std::string> RunShell(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string output;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    const int status = ::pclose(pipe);
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    return output;
}

// A store file seeded before the manager is created, and read back afterwards through a second,
// independent store on the same folder: what the game would find after a restart.
class SaveFixture : public ::testing::Test {
protected:
    SaveFixture() { engine::SetPreferences(engine::OpenFileStore(_dir.Path())); }
    ~SaveFixture() override { engine::SetPreferences(nullptr); }

    // Writes entries straight into the store file, as an earlier run would have left them.
    void Seed(const std::vector<std::pair<std::string, std::string>>& entries) {
        {
            auto store = engine::OpenFileStore(_dir.Path());
            for (const auto& [key, value] : entries) store->SetString(key, value);
            ASSERT_TRUE(store->Save());
        }
        engine::SetPreferences(engine::OpenFileStore(_dir.Path()));
    }

    std::unique_ptr<engine::PreferencesStore> OnDisk() const { return engine::OpenFileStore(_dir.Path()); }

    // The JSON text held on disk under `key`, or "(missing)" / "(unreadable)".
    std::string StoredJson(const std::string& key) const {
        auto store = OnDisk();
        if (!store->HasKey(key)) return "(missing)";
        std::optional<std::string> json = Helper::Decrypt(store->GetString(key));
        return json ? *json : "(unreadable)";
    }

    SaveManager& CreateManager(const char* name = "Managers") {
        return _world.CreateGameObject(name).AddComponent<SaveManager>();
    }

    static std::string Encrypted(const std::string& json) { return Helper::Encrypt(json).value(); }

    TempDir _dir;
    LogCapture _log;
    engine::World _world;
};

inline const std::string kDefaultGame = R"({"LastLevel":1,"PlayerLevel":1,"CurrentPowerLevel":1})";
inline const std::string kDefaultSettings = R"({"IsSoundOn":true,"IsVibrationOn":true})";
inline const std::string kDefaultStore = R"({"Items":[]})";
inline const std::string kDefaultData =
    R"({"EventSent":false,"IsAdRemoved":false,"IsConsentGiven":false,"ShownReviewUs":false})";

}  // namespace save_test
