/*
 * Checks the text and exit code that the dump, encode and decode subcommands give. A test seeds
 * the fixture's store where it needs records, hands an argument list to Run, and compares the
 * three parts of the Outcome that comes back. Results go to the output text and complaints to the
 * error text, but a dump that meets a damaged record fills both and still lists the rest. One test
 * closes the circle by letting a manager load what encode printed. Wrong arguments and undecodable
 * texts share one table-driven test.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/save/save_cipher.h"
#include "game/save/save_command.h"
#include "save_test_support.h"

namespace {

using save_test::kDefaultData;
using save_test::kDefaultGame;
using save_test::kDefaultSettings;
using save_test::kDefaultStore;

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

class SaveCommand : public save_test::SaveFixture {
protected:
    // Fetches the store through OnDisk() on each call, so a test must seed or create its manager
    // before calling Run. The local variable keeps the store alive while the command uses it by
    // reference.
    Outcome Run(const std::vector<std::string>& args) {
        std::ostringstream out;
        std::ostringstream err;
        auto store = OnDisk();
        int code = RunSaveCommand(args, *store, out, err);
        return {code, out.str(), err.str()};
    }
};

TEST_F(SaveCommand, DumpOfAnEmptyStoreListsEveryKeyAsMissing) {
    Outcome r = Run({"dump"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "GameSave (missing)\nSettingsSave (missing)\nStoreSave (missing)\nDataSave (missing)\n"
                     "ScoreSave (missing)\nMusicSave (missing)\nCoinSave (missing)\nDailySave (missing)\nLookSave (missing)\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(SaveCommand, DumpShowsEachRecordAsTheGameReadsIt) {
    // Two records are unreadable for different reasons: SettingsSave fails at the Base64 step,
    // while DataSave decrypts and parses but holds the number 1 where a boolean is needed. The
    // number is not converted to true.
    Seed({{"GameSave", Encrypted(R"({"LastLevel":4})")},  // absent members show their defaults
          {"SettingsSave", "damaged!"},
          {"StoreSave", Encrypted(R"({"Items":[{"Item1":7,"Item2":3}]})")},
          {"DataSave", Encrypted(R"({"EventSent":1})")},
          {"ScoreSave", Encrypted(R"({"Scores":[{"Level":2,"Score":36}]})")},
          {"MusicSave", Encrypted(R"({"IsMusicOn":false})")},
          {"CoinSave", Encrypted(R"({"Earned":40})")},
          {"DailySave", Encrypted(R"({"Days":[{"Date":20270105,"Won":true}]})")},
          {"LookSave", Encrypted(R"({"Ball":103})")}});
    Outcome r = Run({"dump"});
    EXPECT_EQ(r.code, 1) << "a record that cannot be read fails the dump";
    // The order of the lines is fixed by the command, not by the seed. Members absent from nested
    // entries are filled in too: the score entry stored with Level 2 and Score 36 is printed with
    // Stars 0.
    EXPECT_EQ(r.out,
              "GameSave {\"LastLevel\":4,\"PlayerLevel\":1,\"CurrentPowerLevel\":1}\n"
              "SettingsSave (unreadable)\n"
              "StoreSave {\"Items\":[{\"Item1\":7,\"Item2\":3}]}\n"
              "DataSave (unreadable)\n"
              "ScoreSave {\"Scores\":[{\"Level\":2,\"Score\":36,\"Stars\":0}]}\n"
              "MusicSave {\"IsMusicOn\":false}\n"
              "CoinSave {\"Earned\":40,\"Spent\":0}\n"
              "DailySave {\"LastTry\":0,\"Days\":[{\"Date\":20270105,\"Score\":0,\"Stars\":0,\"Won\":true}]}\n"
              "LookSave {\"Ball\":103,\"Runner\":0}\n");
    EXPECT_NE(r.err.find("SettingsSave: not valid Base64"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("DataSave: member \"EventSent\" is not a boolean"), std::string::npos) << r.err;
}

TEST_F(SaveCommand, DumpAfterFirstLaunchShowsTheDefaults) {
    CreateManager();
    Outcome r = Run({"dump"});
    EXPECT_EQ(r.out, "GameSave " + kDefaultGame + "\nSettingsSave " + kDefaultSettings + "\nStoreSave " + kDefaultStore +
                         "\nDataSave " + kDefaultData +
                         "\nScoreSave (missing)\nMusicSave (missing)\nCoinSave (missing)\nDailySave (missing)\nLookSave (missing)\n");
}

TEST_F(SaveCommand, EncodeGivesTheStoredTextAndDecodeGivesTheJsonBack) {
    const std::string json = R"({"LastLevel":3,"PlayerLevel":1,"CurrentPowerLevel":1})";
    Outcome encoded = Run({"encode", json});
    ASSERT_EQ(encoded.code, 0) << encoded.err;
    EXPECT_EQ(encoded.out, Helper::Encrypt(json).value() + "\n");
    EXPECT_EQ(encoded.err, "");

    // Encode ends its output with a newline that is not part of the stored text, so the last
    // character is cut off before the text is decoded or seeded.
    Outcome decoded = Run({"decode", encoded.out.substr(0, encoded.out.size() - 1)});
    ASSERT_EQ(decoded.code, 0) << decoded.err;
    EXPECT_EQ(decoded.out, json + "\n");

    // What encode prints is what the game reads at start-up.
    Seed({{"GameSave", encoded.out.substr(0, encoded.out.size() - 1)}});
    // A fresh game starts at level 1, so a 3 here can only come from the seeded text.
    EXPECT_EQ(CreateManager().GameSaveState.LastLevel(), 3);
}

// Usage errors exit 2, as every other usage error of the program does; a text that cannot be decoded is
// a failure of the command, 1.
struct BadArgsCase {
    const char* name;
    std::vector<std::string> args;
    // Matched with find, so it needs to be only a part of the message.
    const char* errPart;
    int code;
};

class SaveCommandBadArgs : public SaveCommand, public ::testing::WithParamInterface<BadArgsCase> {};

TEST_P(SaveCommandBadArgs, FailWithAClearMessage) {
    Outcome r = Run(GetParam().args);
    EXPECT_EQ(r.code, GetParam().code);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(GetParam().errPart), std::string::npos) << r.err;
}

// The same kind of mistake can give either code: text that is not JSON exits 2 when given to
// encode but 1 when it comes out of decode. In the raw bytes case the message must show the bytes
// ff and 1b as escapes, so the terminal sequence in the argument is not sent on. AAAA is valid
// Base64 but decodes to 3 bytes, which is no multiple of 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveCommandBadArgs,
    ::testing::Values(
        BadArgsCase{"nothing", {}, "missing a subcommand", 2},
        BadArgsCase{"unknown", {"load"}, "unknown subcommand \"load\"", 2},
        BadArgsCase{"unknown_raw_bytes", {"lo\xff\x1b[2Jad"}, "unknown subcommand \"lo\\xff\\x1b[2Jad\"", 2},
        BadArgsCase{"dump_with_argument", {"dump", "x"}, "dump takes no arguments", 2},
        BadArgsCase{"encode_without_text", {"encode"}, "encode takes one JSON text", 2},
        BadArgsCase{"encode_two_texts", {"encode", "{}", "{}"}, "encode takes one JSON text", 2},
        BadArgsCase{"encode_not_json", {"encode", "{LastLevel:3}"}, "not a JSON text", 2},
        BadArgsCase{"decode_without_text", {"decode"}, "decode takes one stored text", 2},
        BadArgsCase{"decode_not_base64", {"decode", "not base64"}, "not valid Base64", 1},
        BadArgsCase{"decode_short", {"decode", "AAAA"}, "not a positive multiple of 8", 1},
        BadArgsCase{"decode_other_pass_phrase",
                    {"decode", EncryptSaveText(kDefaultGame, "someone else's pass phrase").value()}, "padding", 1},
        BadArgsCase{"decode_not_json", {"decode", Helper::Encrypt("plain words").value()}, "not JSON", 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
