// The save pass phrase and the key made from it must never reach the log, the trace or any output.
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/save/save_cipher.h"
#include "game/save/save_command.h"
#include "save_test_support.h"
#include "tests/support/trace_capture.h"

namespace {

// The digest printed by openssl is in lower case, so the search needs this second spelling to
// catch a key printed in capitals. The cast matters because toupper has undefined behaviour for a
// negative char.
std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

class SecretsStayHidden : public save_test::SaveFixture {
protected:
    // Opens a new store on the same folder for one command, and passes _out as both streams so
    // that text written to either is searched.
    void RunCommand(const std::vector<std::string>& args) {
        auto store = OnDisk();
        RunSaveCommand(args, *store, _out, _out);
    }

    test_support::TraceCapture _trace;
    std::ostringstream _out;
};

TEST_F(SecretsStayHidden, NoPathPrintsThePassPhraseOrTheKey) {
    const std::string passphrase = ResolveSavePassphrase();
    ASSERT_FALSE(passphrase.empty());
    std::string keyHex;
    {
        save_test::TempDir dir;
        save_test::WriteAll(dir.Path() / "pass", passphrase);
        // With -r the digest comes first and the file name after it, so the first 32 characters
        // are the 16 MD5 bytes in hex. When the shell call fails the text is empty and the key
        // part of the search is skipped.
        keyHex = save_test::RunShell("openssl dgst -md5 -r < '" + (dir.Path() / "pass").string() + "'")
                     .value_or("")
                     .substr(0, 32);
    }

    // Start-up with every kind of damaged entry, play, reset, and every command path, good and bad.
    Seed({{"GameSave", "%%%"},
          {"SettingsSave", EncryptSaveText("{}", "other").value()},
          {"StoreSave", Encrypted("[]")},
          {"DataSave", Encrypted(R"({"EventSent":0})")}});
    SaveManager& manager = CreateManager();
    _world.Frame(1.0f / 60);
    manager.GameSaveState.LastLevel(2);
    manager.ResetSave();
    manager.SettingsState.IsSoundOn(false);
    RunCommand({"dump"});
    RunCommand({"encode", R"({"LastLevel":1})"});
    RunCommand({"encode", "not json"});
    RunCommand({"decode", Encrypted("{}")});
    RunCommand({"decode", "AAAA"});
    RunCommand({"decode", EncryptSaveText("{}", "other").value()});
    RunCommand({});
    _world.ApplicationQuit();

    std::string logged;
    for (const std::string& line : _log.lines) logged += line + "\n";
    // A search of empty text would pass whatever the code did, so the log, the trace and the
    // command output must hold something first.
    ASSERT_FALSE(logged.empty()) << "the damaged entries were expected to log errors";
    ASSERT_FALSE(_trace.text.empty()) << "the log lines were expected in the trace";
    ASSERT_FALSE(_out.str().empty());
    const std::string output = _out.str();
    const std::string stored = save_test::ReadAll(_dir.Path() / "preferences.json");
    const std::vector<const std::string*> places = {&logged, &_trace.text, &output, &stored};
    for (const std::string* where : places) EXPECT_EQ(where->find(passphrase), std::string::npos);
    // An empty text is found at position 0 of any string, so searching for a missing digest would
    // fail for every place.
    if (!keyHex.empty()) {
        for (const std::string* where : places) {
            EXPECT_EQ(where->find(keyHex), std::string::npos);
            EXPECT_EQ(where->find(Upper(keyHex)), std::string::npos);
        }
    }
}

}  // namespace
