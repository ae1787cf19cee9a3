/*
 * Checks the path a save record takes to its stored text and back: serialized to compact JSON,
 * encrypted with two-key Triple DES, encoded as Base64, then the same steps reversed. Layout,
 * defaults and refusal reasons are tested on the records themselves, while the cipher is compared
 * with two outside references, the openssl tool and libcrypto's EVP calls. Both directions must
 * agree exactly, since a text the codec writes has to be read back by it later. The pass phrase
 * tests come last and change the process environment, so their fixture makes the codec settle its
 * own phrase first and puts the variable back afterwards.
 */
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "game/build_settings.h"
#include "game/save/helper.h"
#include "game/save/save_cipher.h"
#include "save_test_support.h"

namespace {

using save_test::kDefaultData;
using save_test::kDefaultGame;
using save_test::kDefaultSettings;
using save_test::kDefaultStore;

// Returns the number of encrypted bytes behind a Base64 text. A function that returns a value
// cannot use ASSERT_TRUE, so a text that fails to decode is reported and the count of the still
// empty string, 0, is returned.
std::size_t CipherBytes(const std::string& base64) {
    std::string bytes;
    EXPECT_TRUE(DecodeBase64Strict(base64, bytes)) << base64;
    return bytes.size();
}

// Expected sizes for a text of n bytes: the cipher takes (n / 8 + 1) * 8 bytes and Base64 writes 4
// characters for every 3 bytes begun. Seven bytes give 8 and 12. Eight bytes need a whole extra
// block of padding and give 16 and 24.
struct LengthCase {
    std::string text;
    std::size_t cipherBytes;
    std::size_t base64Chars;
};

TEST(HelperCodec, CipherLengthRoundsUpToWholeBlocksWithAFullPadBlock) {
    const std::vector<LengthCase> cases = {
        {"", 8, 12},           {"{\"a\":1}", 8, 12},      {"{\"ab\":1}", 16, 24},
        {"{\"a\":12345678}", 16, 24}, {std::string(16, 'x'), 24, 32}, {"Dövüş", 16, 24},  // 8 bytes of UTF-8
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<std::string> text = Helper::Encrypt(c.text);
        ASSERT_TRUE(text);
        EXPECT_EQ(text->size(), c.base64Chars);
        // The stored text has to stay on one line, because the strict decoder refuses line breaks
        // and spaces.
        EXPECT_EQ(text->find_first_of("\r\n "), std::string::npos);
        EXPECT_EQ(CipherBytes(*text), c.cipherBytes);
        EXPECT_EQ(Helper::Decrypt(*text), c.text);
    }
    // ECB under a fixed key: the same text always gives the same stored text.
    EXPECT_EQ(Helper::Encrypt(kDefaultGame), Helper::Encrypt(kDefaultGame));
}

TEST(HelperCodec, RecordsSerializeCompactWithMembersInOrder) {
    StoreItemState store;
    store.AddBuy(7, 3);
    StoreItemState two;
    two.AddBuy(9, 1);
    two.AddBuy(-4, 2);
    // A typed null pointer lets a missing record be serialized as the word null, a text that
    // Deserialize refuses for a game record.
    const GameSaveState* none = nullptr;

    EXPECT_EQ(Helper::Serialize(GameSaveState()), kDefaultGame);
    EXPECT_EQ(Helper::Serialize(store), R"({"Items":[{"Item1":7,"Item2":3}]})");
    EXPECT_EQ(Helper::Serialize(two), R"({"Items":[{"Item1":9,"Item2":1},{"Item1":-4,"Item2":2}]})");
    EXPECT_EQ(Helper::Serialize(SettingsSaveState()), kDefaultSettings);
    EXPECT_EQ(Helper::Serialize(StoreItemState()), kDefaultStore);
    EXPECT_EQ(Helper::Serialize(DataSaveState()), kDefaultData);
    EXPECT_EQ(Helper::Serialize(none), "null");
}

// Setters run with no manager alive, so they only change memory.
TEST(HelperCodec, EveryRecordSurvivesTheFullRoundTrip) {
    // The values are chosen to differ from the defaults and to reach awkward spots: a negative
    // level, the largest 32-bit integer, and items with a repeated id and a negative count.
    GameSaveState game;
    game.LastLevel(42);
    game.PlayerLevel(-3);
    game.CurrentPowerLevel(2147483647);
    SettingsSaveState settings;
    settings.IsSoundOn(false);
    StoreItemState store;
    store.Items({{5, 1}, {3, -2}, {5, 9}});
    DataSaveState data;
    data.EventSent(true);
    data.IsConsentGiven(true);

    // Runs one record through all four steps. The decay strips the const reference from the
    // parameter's type, leaving the plain record type Deserialize needs. A failed decryption or
    // parse is reported and replaced by a default record, so the comparisons below still run.
    auto roundTrip = [](const auto& record) {
        using Record = std::decay_t<decltype(record)>;
        std::optional<std::string> json = Helper::Decrypt(Helper::Encrypt(Helper::Serialize(record)).value());
        EXPECT_TRUE(json);
        std::optional<Record> back = Helper::Deserialize<Record>(json.value_or(""));
        EXPECT_TRUE(back);
        return back.value_or(Record());
    };
    GameSaveState g = roundTrip(game);
    EXPECT_EQ(g.LastLevel(), 42);
    EXPECT_EQ(g.PlayerLevel(), -3);
    EXPECT_EQ(g.CurrentPowerLevel(), 2147483647);
    SettingsSaveState s = roundTrip(settings);
    EXPECT_FALSE(s.IsSoundOn());
    EXPECT_TRUE(s.IsVibrationOn());
    StoreItemState i = roundTrip(store);
    EXPECT_EQ(i.Items(), (std::vector<StoreItemState::Item>{{5, 1}, {3, -2}, {5, 9}}));  // duplicates and order kept
    DataSaveState d = roundTrip(data);
    EXPECT_TRUE(d.EventSent());
    EXPECT_FALSE(d.IsAdRemoved());
    EXPECT_TRUE(d.IsConsentGiven());
    EXPECT_FALSE(d.ShownReviewUs());
}

TEST(HelperCodec, DeserializeFillsAbsentMembersWithDefaultsAndSkipsUnknownOnes) {
    std::optional<GameSaveState> game = Helper::Deserialize<GameSaveState>(R"({"LastLevel":4})");
    ASSERT_TRUE(game);
    EXPECT_EQ(game->LastLevel(), 4);
    EXPECT_EQ(game->PlayerLevel(), 1);
    EXPECT_EQ(game->CurrentPowerLevel(), 1);

    // An unknown member is skipped whatever its type, so the text in Coins does no harm. Names are
    // matched at the top level only: the 9 inside Nested is not taken, and LastLevel keeps its
    // default of 1.
    game = Helper::Deserialize<GameSaveState>(R"({"Coins":"many","PlayerLevel":6,"Nested":{"LastLevel":9}})");
    ASSERT_TRUE(game);
    EXPECT_EQ(game->LastLevel(), 1);
    EXPECT_EQ(game->PlayerLevel(), 6);

    std::optional<SettingsSaveState> settings = Helper::Deserialize<SettingsSaveState>(" {\n\"IsVibrationOn\": false } ");
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->IsSoundOn());
    EXPECT_FALSE(settings->IsVibrationOn());

    // Members are matched by name, not position, so Item2 written first still lands in the second
    // field. The item without an Item2 gets 0.
    std::optional<StoreItemState> store =
        Helper::Deserialize<StoreItemState>(R"({"Items":[{"Item2":5,"Item1":2,"Extra":1},{"Item1":8}]})");
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Items(), (std::vector<StoreItemState::Item>{{2, 5}, {8, 0}}));

    std::optional<DataSaveState> data = Helper::Deserialize<DataSaveState>(R"({"ShownReviewUs":true})");
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->ShownReviewUs());
    EXPECT_FALSE(data->EventSent());
}

// A text to refuse and a fragment its reason must contain. Matching a fragment leaves the rest of
// the message free to change.
struct BadJsonCase {
    const char* text;
    const char* reasonPart;
};

// Wrong types are refused rather than converted: 4.5 is not cut to 4 and true does not become 1.
// An absent member takes its default, but one present as null is an error. Reasons name the
// member, with its index inside an array, as in Items[0].Item1.
TEST(HelperCodec, DeserializeRejectsTextThatDoesNotFitAndSaysWhy) {
    const std::vector<BadJsonCase> game = {
        {"not json at all", "not JSON"},
        {"{\"LastLevel\":4", "not JSON"},
        {"null", "null"},
        {"[1,2,3]", "not a JSON object"},
        {"\"LastLevel\"", "not a JSON object"},
        {R"({"LastLevel":"secret-value"})", "\"LastLevel\" is not an integer"},
        {R"({"LastLevel":4.5})", "\"LastLevel\" is not an integer"},
        {R"({"PlayerLevel":true})", "\"PlayerLevel\" is not an integer"},
        {R"({"CurrentPowerLevel":null})", "\"CurrentPowerLevel\" is not an integer"},
        {R"({"PlayerLevel":2147483648})", "does not fit a 32-bit integer"},
        {R"({"CurrentPowerLevel":-2147483649})", "does not fit a 32-bit integer"},
    };
    for (const BadJsonCase& c : game) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(Helper::Deserialize<GameSaveState>(c.text, &error));
        EXPECT_NE(error.find(c.reasonPart), std::string::npos) << error;
        EXPECT_EQ(error.find("secret-value"), std::string::npos) << "a reason never quotes the text";
    }
    EXPECT_TRUE(Helper::Deserialize<GameSaveState>(R"({"LastLevel":-2147483648})"));
    // Progress beyond the 32-bit range is held at its end, for Load to clamp like any other.
    for (const auto& [text, level] : std::vector<std::pair<const char*, std::int32_t>>{
             {R"({"LastLevel":2147483648})", 2147483647},
             {R"({"LastLevel":18446744073709551615})", 2147483647},
             {R"({"LastLevel":-2147483649})", -2147483647 - 1}}) {
        SCOPED_TRACE(text);
        const std::optional<GameSaveState> record = Helper::Deserialize<GameSaveState>(text);
        ASSERT_TRUE(record);
        // Only LastLevel is held at the range's end; the same overflow in PlayerLevel or
        // CurrentPowerLevel was refused above. The largest case, 18446744073709551615, is the top
        // of the unsigned 64-bit range, so a reader that went through a signed 64-bit integer
        // could turn it negative.
        EXPECT_EQ(record->LastLevel(), level);
    }

    std::string error;
    EXPECT_FALSE(Helper::Deserialize<SettingsSaveState>(R"({"IsSoundOn":1})", &error));
    EXPECT_NE(error.find("\"IsSoundOn\" is not a boolean"), std::string::npos) << error;
    EXPECT_FALSE(Helper::Deserialize<DataSaveState>(R"({"EventSent":"true"})", &error));
    EXPECT_NE(error.find("\"EventSent\" is not a boolean"), std::string::npos) << error;

    const std::vector<BadJsonCase> store = {
        {R"({"Items":{}})", "\"Items\" is not an array"},
        {R"({"Items":null})", "\"Items\" is not an array"},
        {R"({"Items":[{"Item1":1,"Item2":2},3]})", "\"Items[1]\" is not an object"},
        {R"({"Items":[{"Item1":"7"}]})", "\"Items[0].Item1\" is not an integer"},
    };
    // A single bad item refuses the whole list, even when the items before it are well formed, as
    // with the 3 at index 1.
    for (const BadJsonCase& c : store) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(Helper::Deserialize<StoreItemState>(c.text, &error));
        EXPECT_NE(error.find(c.reasonPart), std::string::npos) << error;
    }
}

struct BadTextCase {
    std::string text;
    const char* reasonPart;
};

TEST(HelperCodec, DecryptRejectsDamagedTextsAndSaysWhy) {
    const std::string good = Helper::Encrypt(kDefaultGame).value();
    // The first block of "12345678" alone: it decrypts, but ends in '8', which is no PKCS#7 padding.
    std::string twoBlocks;
    // Eight characters encrypt to two blocks, the text and then a block of padding. In ECB mode
    // each block decrypts by itself, so the first can be cut off and used alone. Its last byte '8'
    // is 56, far above the largest pad of 8.
    ASSERT_TRUE(DecodeBase64Strict(Helper::Encrypt("12345678").value(), twoBlocks));
    const std::string badPadding = EncodeBase64(twoBlocks.substr(0, 8));
    const std::vector<BadTextCase> cases = {
        {"", "not a positive multiple of 8"},
        {"!!!!", "not valid Base64"},
        {good.substr(0, good.size() - 1), "not valid Base64"},
        {good.substr(0, 30) + "\n" + good.substr(30), "not valid Base64"},
        {" " + good, "not valid Base64"},
        {good.substr(0, good.size() - 4) + "A=A=", "not valid Base64"},
        {"AB==", "not valid Base64"},  // bits after the byte are set: not canonical
        {"AAAA", "not a positive multiple of 8"},
        {good.substr(0, 16), "not a positive multiple of 8"},  // 12 bytes
        {badPadding, "padding"},
    };
    // The reason shows which check stopped the text: Base64 form first, then a length in whole
    // blocks, then the padding. An empty text is valid Base64 and fails on its length.
    for (const BadTextCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(Helper::Decrypt(c.text, &error));
        EXPECT_NE(error.find(c.reasonPart), std::string::npos) << error;
    }
}

TEST(HelperCodec, TextFromAnotherPassPhraseIsRejected) {
    const std::vector<std::string> records = {kDefaultGame, kDefaultSettings, kDefaultStore, kDefaultData,
                                              R"({"LastLevel":17,"PlayerLevel":1,"CurrentPowerLevel":1})"};
    for (const char* other : {"another pass phrase", "", "x"}) {
        // The phrase in use may come from the environment, so this makes sure the other phrase
        // really differs; otherwise the refusals below would mean nothing.
        ASSERT_NE(ResolveSavePassphrase(), other);
        for (const std::string& json : records) {
            std::optional<std::string> foreign = EncryptSaveText(json, other);
            ASSERT_TRUE(foreign);
            EXPECT_NE(*foreign, Helper::Encrypt(json));
            // Either the padding check fails or what comes out is not a record.
            std::optional<std::string> plain = Helper::Decrypt(*foreign);
            // Padding alone cannot detect a wrong key: by chance about one garbled block in 256
            // ends in the byte 1, which is a valid pad. The JSON parse is the second barrier, so
            // both steps together must fail to give a record.
            EXPECT_FALSE(plain && Helper::Deserialize<GameSaveState>(*plain)) << other << " " << json;
            // ...while its own pass phrase reads it back.
            EXPECT_EQ(DecryptSaveText(*foreign, other, nullptr), json);
        }
    }
}

// Vectors from the openssl command-line tool, made now: it derives the key itself (MD5 of the pass
// phrase, which reaches it through a file, never the command line) and encrypts with des-ede (two-key
// Triple DES in ECB mode, PKCS#7 padding).
TEST(HelperCodec, ReadsAndWritesTheSameTextsAsTheOpensslTool) {
    if (!save_test::RunShell("command -v openssl >/dev/null")) GTEST_SKIP() << "openssl tool not installed";
    save_test::TempDir dir;
    const std::filesystem::path passFile = dir.Path() / "pass";
    save_test::WriteAll(passFile, ResolveSavePassphrase());
    std::optional<std::string> digest = save_test::RunShell("openssl dgst -md5 -r < '" + passFile.string() + "'");
    ASSERT_TRUE(digest);
    // With -r the tool prints the digest first and the input's name after it. An MD5 digest is 16
    // bytes, hence 32 hex characters, which is also the key length des-ede expects.
    const std::string keyHex = digest->substr(0, 32);
    // The key is pasted into a shell command below, so anything but hex digits, such as another
    // output layout, stops the test here.
    ASSERT_EQ(keyHex.find_first_not_of("0123456789abcdef"), std::string::npos);

    StoreItemState items;
    items.AddBuy(7, 3);
    // Lengths 0, 7 and 8 sit around the block boundary, where the padding goes from one byte to a
    // full block. The last text adds characters of several UTF-8 bytes.
    const std::vector<std::string> texts = {"",           "1234567",    "12345678",    kDefaultGame,
                                            kDefaultData, Helper::Serialize(items), R"({"Name":"Çiğ kök €"})"};
    for (const std::string& plain : texts) {
        SCOPED_TRACE(plain);
        const std::filesystem::path plainFile = dir.Path() / "plain";
        save_test::WriteAll(plainFile, plain);
        // The key is passed directly with -K, so the tool does no derivation or salting of its
        // own. The -A option keeps the Base64 on one line, as the strict decoder needs.
        std::optional<std::string> fromTool = save_test::RunShell("openssl enc -des-ede -K " + keyHex +
                                                                  " -nosalt -base64 -A -in '" + plainFile.string() + "'");
        ASSERT_TRUE(fromTool);
        EXPECT_EQ(Helper::Decrypt(*fromTool), plain);
        EXPECT_EQ(Helper::Encrypt(plain), *fromTool);
    }
}

// libcrypto's EVP two-key Triple DES (ECB) under the MD5 of `passphrase`: the reference the codec's
// bytes must match. With `pad` false no PKCS#7 padding is added or checked.
std::optional<std::string> EvpTripleDes(const std::string& input, const std::string& passphrase, bool encrypt, bool pad) {
    // The 16 digest bytes serve as two DES keys of 8 bytes each; two-key Triple DES uses the first
    // one again for its third step.
    unsigned char key[16];
    unsigned int keyLength = 0;
    if (EVP_Digest(passphrase.data(), passphrase.size(), key, &keyLength, EVP_md5(), nullptr) != 1) return std::nullopt;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // Padding adds at most one block, so 8 spare bytes are enough: an input of 8 bytes can grow to
    // 16.
    std::string out(input.size() + 8, '\0');
    int written = 0;
    int last = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(out.data());
    // The chain stops at the first call that fails, and the context is freed below either way.
    // Padding is set after the initialisation and before any data. The final call writes behind
    // the bytes already produced, and when decrypting with padding on, it is the one that fails on
    // a bad pad.
    const bool ok = EVP_CipherInit_ex(ctx, EVP_des_ede_ecb(), nullptr, key, nullptr, encrypt ? 1 : 0) == 1 &&
                    EVP_CIPHER_CTX_set_padding(ctx, pad ? 1 : 0) == 1 &&
                    EVP_CipherUpdate(ctx, bytes, &written, reinterpret_cast<const unsigned char*>(input.data()),
                                     static_cast<int>(input.size())) == 1 &&
                    EVP_CipherFinal_ex(ctx, bytes + written, &last) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) return std::nullopt;
    // The buffer was sized for the worst case; the two counts give the real length, which is
    // shorter once decryption has removed a pad.
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

TEST(HelperCodec, TripleDesGivesLibcryptosEvpBytesAndRefusesTheSamePaddings) {
    const std::string phrases[] = {ResolveSavePassphrase(), "", "x", "Çiğ kök € pass phrase longer than a block"};
    std::string text;
    // Makes 26 distinct bytes that wrap past 255: 200, 237, then 274, which is kept as 18. Values
    // above 127 show that the codec treats its input as raw bytes.
    for (int i = 0; i < 26; ++i) text.push_back(static_cast<char>(i * 37 + 200));
    for (const std::string& phrase : phrases) {
        // Lengths 0 to 26 meet every remainder of the block size, with up to three full blocks
        // before it.
        for (std::size_t length = 0; length <= text.size(); ++length) {
            const std::string plain = text.substr(0, length);
            const std::optional<std::string> expected = EvpTripleDes(plain, phrase, true, true);
            ASSERT_TRUE(expected);
            EXPECT_EQ(EncryptSaveText(plain, phrase), EncodeBase64(*expected)) << length;
            EXPECT_EQ(DecryptSaveText(EncodeBase64(*expected), phrase, nullptr), plain) << length;
        }
        // Last blocks that decrypt to good and bad pads: the codec accepts exactly what EVP accepts.
        const std::string lastBlocks[] = {
            std::string("abcdefg\x01"),     std::string("abcd\x04\x04\x04\x04"), std::string(8, '\x08'),
            std::string("abcdefg\x00", 8), std::string("abcdefg\x09"),         std::string("abcdefg\xff"),
            std::string("abcd\x03\x04\x04\x04"), std::string("abcdef\x01\x02"),
        };
        // The first three blocks carry valid pads of 1, 4 and 8 bytes. The others are refused: a
        // pad length of 0, 9 or 255, or a last byte whose count the bytes before it do not repeat,
        // as 3, 4, 4, 4 for a pad of 4.
        for (const std::string& block : lastBlocks) {
            // Encrypting without padding makes the chosen block the last one as it stands, so its
            // ending is what the decoder will take for the pad.
            const std::optional<std::string> raw = EvpTripleDes("12345678" + block, phrase, true, false);
            ASSERT_TRUE(raw);
            const std::optional<std::string> expected = EvpTripleDes(*raw, phrase, false, true);
            std::string error;
            // Both sides are optionals, so this compares acceptance as well as content. The pad of
            // four 4s must give "12345678abcd" from both, and a bad pad must give nothing from
            // both.
            EXPECT_EQ(DecryptSaveText(EncodeBase64(*raw), phrase, &error), expected) << static_cast<int>(block.back());
            if (!expected) {
                EXPECT_NE(error.find("padding check failed"), std::string::npos) << error;
            }
        }
    }
}

TEST(HelperCodec, Base64IsStrictAndCanonical) {
    // The same string is passed to each refused text, which shows that a failed decode leaves the
    // caller's output untouched.
    std::string out = "unchanged";
    for (const char* bad : {"A", "AA", "AAA", "AAAAA", "A===", "====", "AA=A", "A A=", "AAA\n", "AA-_", "AB==", "AAB="}) {
        EXPECT_FALSE(DecodeBase64Strict(bad, out)) << bad;
        EXPECT_EQ(out, "unchanged");
    }
    // The explicit lengths keep zero bytes, which would otherwise end the string early. Encoding
    // each result again must give the very text it came from, so a byte string has exactly one
    // accepted spelling.
    const std::vector<std::pair<std::string, std::string>> good = {
        {"", ""}, {"AA==", std::string(1, '\0')}, {"AAE=", std::string("\0\1", 2)}, {"Zm9vYg==", "foob"}, {"+/+/", "\xfb\xff\xbf"}};
    for (const auto& [text, bytes] : good) {
        EXPECT_TRUE(DecodeBase64Strict(text, out)) << text;
        EXPECT_EQ(out, bytes);
        EXPECT_EQ(EncodeBase64(bytes), text);
    }
}

// Keeps changes to the environment variable inside one test. The variable belongs to the whole
// process, so a value left behind would reach the tests that run afterwards.
class PassPhraseEnvironment : public ::testing::Test {
protected:
    PassPhraseEnvironment() {
        (void)Helper::Encrypt("");  // the codec fixes its pass phrase before this test touches the variable
        // The value is copied at once, since the pointer from getenv may no longer be valid after
        // setenv or unsetenv.
        if (const char* old = std::getenv(kName)) _saved = old;
    }
    ~PassPhraseEnvironment() override {
        // An empty optional means the variable was not set at all, which differs from set but
        // empty, so it is removed rather than given an empty value.
        if (_saved) ::setenv(kName, _saved->c_str(), 1);
        else ::unsetenv(kName);
    }
    static constexpr const char* kName = "HOOPSTACK_SAVE_PASSPHRASE";
    std::optional<std::string> _saved;
};

TEST_F(PassPhraseEnvironment, VariableOverridesTheBuildSettingWhenNotEmpty) {
    ::setenv(kName, "from another build", 1);
    // ResolveSavePassphrase looks at the environment on every call, unlike the codec with its
    // settled phrase, so each change of the variable shows in the next result.
    EXPECT_EQ(ResolveSavePassphrase(), "from another build");
    ::setenv(kName, "", 1);
    // A variable that is set but empty counts as absent, and the build setting is used.
    EXPECT_EQ(ResolveSavePassphrase(), build_settings::kSavePassphrase);
    ::unsetenv(kName);
    EXPECT_EQ(ResolveSavePassphrase(), build_settings::kSavePassphrase);
}

}  // namespace
