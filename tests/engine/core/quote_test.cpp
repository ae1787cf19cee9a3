// Outside text in messages and in the trace: escaped, valid UTF-8, and short.
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/json_text.h"
#include "engine/core/quote.h"
#include "engine/core/trace.h"
#include "engine/core/utf8.h"

namespace engine {
namespace {

TEST(Quoted, EscapesAndCutsOutsideText) {
    struct Case {
        std::string text;
        std::string quoted;
    };
    const Case cases[] = {
        {"drag", "\"drag\""},
        {"say \"hi\" \\ bye", "\"say \\\"hi\\\" \\\\ bye\""},
        {std::string("a\0b\n\x1b[2J\x7f", 9), "\"a\\x00b\\n\\x1b[2J\\x7f\""},
        {"caf\xc3\xa9 \xe2\x9c\x93", "\"caf\xc3\xa9 \xe2\x9c\x93\""},  // well-formed UTF-8 stays
        {"\xff\xfe raw \xc3", "\"\\xff\\xfe raw \\xc3\""},              // bytes that are not UTF-8
        {"\xed\xa0\x80", "\"\\xed\\xa0\\x80\""},                        // a surrogate
        {"\xc0\xaf", "\"\\xc0\\xaf\""},                                  // an overlong '/'
        // Characters that show nothing: a byte-order mark, a C1 control, a right-to-left override.
        {"\xef\xbb\xbf" "0.5", "\"\\ufeff0.5\""},
        {"a\xc2\x8f" "b", "\"a\\u008fb\""},
        {"ab\xe2\x80\xae" "cd", "\"ab\\u202ecd\""},
        // Expectations appended, not "literal" + a temporary string: GCC 12 at -O3 warns falsely on that.
        {std::string(5'000'000, '7'), std::string("\"").append(kQuotedBytes, '7').append("\"... (5000000 bytes)")},
        // A character is kept whole or not at all at the cut.
        {std::string(kQuotedBytes - 1, 'a') + "\xc3\xa9" + "z",
         std::string("\"").append(kQuotedBytes - 1, 'a').append("\"... (82 bytes)")},
    };
    for (const Case& c : cases) {
        const std::string quoted = Quoted(c.text);
        EXPECT_EQ(quoted, c.quoted);
        EXPECT_TRUE(IsValidUtf8(quoted)) << quoted;
    }
}

// The library's parse errors quote the token it stopped at as it was; the quote is redone whatever the
// token holds, its own quote marks and the library's wording included.
TEST(MalformedJson, ErrorsQuoteTheInputEscapedAndCut) {
    struct Case {
        std::string text;
        std::string tail;  // how the error ends
    };
    const Case cases[] = {
        {"[tru\x8f" "]", "last read: \"[tru\\x8f\""},
        // The library's own ending inside the token: the token is quoted whole all the same.
        {"[\"a'; expected x\x8f\x01", "last read: \"\\\"a'; expected x\\x8f\""},
        {"[\"x'\x8f\x1b", "last read: \"\\\"x'\\x8f\""},
        {"{\"k\" 'tru\x8f", "last read: \"\\\"k\\\" '\"; expected ':'"},
        {"[1e400\xc2\x8f" "]", "\"1e400\""},
        {"[\"" + std::string(100000, 'q') + "\x01", "\"... (100009 bytes)"},
    };
    for (const Case& c : cases) {
        Json json;
        std::string error;
        EXPECT_FALSE(detail::ParseJsonText(c.text, "t.json", json, error));
        EXPECT_TRUE(IsValidUtf8(error)) << error;
        for (char ch : error) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20) << error;
        EXPECT_LT(error.size(), 400u) << error.substr(0, 400);
        EXPECT_TRUE(error.ends_with(c.tail)) << error;
    }
}

TEST(NameForMessage, KeepsPlainNamesAsTheyAre) {
    EXPECT_EQ(NameForMessage("transitions[3].to"), "transitions[3].to");
    EXPECT_EQ(NameForMessage("a\nb"), "\"a\\nb\"");
    // Appended, not "literal" + a temporary string: GCC 12 at -O3 warns falsely on that.
    EXPECT_EQ(NameForMessage(std::string(200, 'k')), std::string("\"").append(kQuotedBytes, 'k').append("\"... (200 bytes)"));
}

TEST(TraceText, EveryLineIsValidUtf8JsonWhateverTheBytes) {
    std::string lines;
    Trace::OpenInMemory(&lines);
    const std::string raw = "/tmp/\xff\xfe/caf\xc3\xa9/\xe2\x82/\x01\"\\\n\xf4\x90\x80\x80";
    Trace::Event("log").Field("message", raw).Field("nan", std::nan("")).Field("inf", 1.0 / 0.0);
    Trace::Close();
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(IsValidUtf8(lines)) << lines;
    const nlohmann::json line = nlohmann::json::parse(lines);  // throws on invalid JSON
    EXPECT_EQ(line.at("message"), "/tmp/\xef\xbf\xbd\xef\xbf\xbd/caf\xc3\xa9/\xef\xbf\xbd\xef\xbf\xbd/\x01\"\\\n"
                                  "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd");
    EXPECT_TRUE(line.at("nan").is_null());
    EXPECT_TRUE(line.at("inf").is_null());
}

TEST(TraceFile, AFailedWriteIsKeptWithTheFileAndTheReason) {
    std::string error;
    ASSERT_TRUE(Trace::Open("/dev/full", error)) << error;
    EXPECT_EQ(Trace::WriteError(), "");
    Trace::Event("game_state").Field("value", "Playing");
    Trace::Event("game_state").Field("value", "Won");
    Trace::Close();
    EXPECT_EQ(Trace::WriteError(), "/dev/full: No space left on device");

    // A new trace starts clean.
    ASSERT_TRUE(Trace::Open("/dev/null", error)) << error;
    Trace::Event("game_state").Field("value", "Playing");
    Trace::Close();
    EXPECT_EQ(Trace::WriteError(), "");
}

}  // namespace
}  // namespace engine
