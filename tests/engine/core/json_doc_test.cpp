// The loader's parsed document against the JSON library's own parse of the same text: the same values,
// kinds and key order for what both take, the library's exact error for the rest.
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/content.h"
#include "engine/core/fields.h"
#include "engine/core/json_doc.h"
#include "engine/core/json_text.h"
#include "engine/core/text_file.h"
#include "tests/support/error_keeping_reader.h"

namespace engine {
namespace {

// The library's kind of each value, recursively, beside its text: 1 and 1.0, or -0 and 0u, print alike.
std::string KindsOf(const Json& json) {
    std::string out(1, static_cast<char>('0' + static_cast<int>(json.type())));
    if (json.is_structured())  // the library iterates a plain value as a list of itself
        for (const Json& child : json) out += KindsOf(child);
    return out;
}
std::string KindsOf(JsonView view) {
    static constexpr char kLibraryKind[] = {'0', '4', '5', '6', '7', '3', '2', '1'};  // value_t by JsonKind
    std::string out(1, kLibraryKind[static_cast<int>(view.Kind())]);
    for (std::size_t i = 0; i < view.Size(); ++i) out += KindsOf(view.IsArray() ? view.Item(i) : view.ValueAt(i));
    return out;
}

void ExpectReadAsTheLibraryReads(std::string_view text, bool quick = true) {
    JsonDoc doc;
    std::string error;
    ASSERT_TRUE(doc.Parse(text, "t.json", error)) << error;
    EXPECT_EQ(doc.ReadByLibrary(), !quick) << text;
    const Json library = Json::parse(text);
    EXPECT_EQ(doc.Root().Dump(), library.dump()) << text;
    EXPECT_EQ(KindsOf(doc.Root()), KindsOf(library)) << text;
}

TEST(JsonDoc, ReadsValuesKindsAndKeyOrderAsTheLibrary) {
    const char* const cases[] = {
        "{}", "[]", "null", "true", " false ", "\"\"", "\t\r\n[ 1 ,\n2 ]\n",
        R"({"b": 1, "a": {"d": [true, null], "c": "x"}, "": 0})",
        R"({"k": 1, "j": 2, "k": 3})",  // a repeated key keeps its last value, in key order
        R"({"z":0,"y":1,"x":2,"w":3,"v":4,"u":5,"t":6,"s":7,"r":8,"q":9,"p":10,"o":11,"n":12,"m":13,"l":14,"k":15,"j":16,"z":17})",
        R"(["a\"b\\c\/d\b\f\n\r\t", "\u00e9\u4e2d\ud83d\ude00\u0000", "caf\u00c3", "é中😀"])",
        "[0, -0, 7, -7, 18446744073709551615, -9223372036854775808, 123456789012345678]",
        "[0.0, -0.0, 0.5, -4.5, 16.5, 1e5, 1E-3, 2.5e+10, 0.30000000000000004, 15.840000000000002]",
        "[123456789012345678901, -99999999999999999999, 1.7976931348623157e308, 5e-324, 1e-400, 0e9999, 3.14159265358979323846]",
        "[9007199254740993, 1e22, 1e23, 123456789012345e-22, 0.000000000000000000000000001]",
    };
    for (const char* text : cases) ExpectReadAsTheLibraryReads(text);
    // A byte order mark is the library's to skip.
    ExpectReadAsTheLibraryReads("\xEF\xBB\xBF{\"a\": 1}", false);
}

TEST(JsonDoc, FindsMembersByKeyAndItemsByIndex) {
    JsonDoc doc;
    std::string error;
    ASSERT_TRUE(doc.Parse(R"({"name": "Runner", "list": [3, "x"], "more": {"deep": 1.5}})", "t.json", error)) << error;
    const JsonView root = doc.Root();
    ASSERT_EQ(root.Size(), 3u);
    EXPECT_EQ(root.KeyAt(0), "list");
    EXPECT_EQ(root.KeyAt(2), "name");
    JsonView found;
    ASSERT_TRUE(root.Find("name", found));
    EXPECT_EQ(found.AsString(), "Runner");
    ASSERT_TRUE(root.Find("list", found));
    EXPECT_EQ(found.Item(0).AsInt(), 3);
    EXPECT_EQ(found.Item(1).AsString(), "x");
    EXPECT_FALSE(root.Find("nam", found));
    EXPECT_FALSE(found.Find("name", found)) << "an array has no members";
    ASSERT_TRUE(root.Find("more", found) && found.Find("deep", found));
    EXPECT_EQ(found.AsDouble(), 1.5);
}

std::string Nested(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

TEST(JsonDoc, MalformedTextGetsTheLibrarysErrorAndLeavesNothing) {
    const std::string cases[] = {
        "", " ", "{", "[1,]", "{\"a\": 1,}", "{\"a\" 1}", "{a: 1}", "[01]", "[1.]", "[.5]", "[-]", "[1e]", "[+1]",
        "[tru]", "[nul]", "{} {}", "[1] x", "\"\\x\"", "\"\x01\"", "\"\\ud800\"", "\"\\udc00\"", "\"\\ud800\\u0041\"",
        "\"\\u12g4\"", "\"\xff\"", "\"\xc3\"", "\"\xed\xa0\x80\"", "[1e400]", "[-1e400]", "\"open", "\xEF\xBB",
        std::string("[1,\0 2]", 7), Nested(257), "{\"a\": " + Nested(256) + "}",
    };
    for (const std::string& text : cases) {
        JsonDoc doc;
        std::string docError, libraryError;
        ASSERT_TRUE(doc.Parse("[1]", "t.json", docError));
        EXPECT_FALSE(doc.Parse(text, "t.json", docError)) << text;
        EXPECT_TRUE(doc.Empty()) << text;
        Json json;
        EXPECT_FALSE(detail::ParseJsonText(text, "t.json", json, libraryError)) << text;
        EXPECT_EQ(docError, libraryError) << text;
        EXPECT_EQ(docError.rfind("t.json: ", 0), 0u) << docError;
    }
    // The deepest nesting allowed is read quickly.
    ExpectReadAsTheLibraryReads(Nested(256));
}

TEST(JsonDoc, ReadsTheGameSceneQuicklyAndAsTheLibrary) {
    std::string text, error;
    ASSERT_TRUE(ReadTextFile(ContentDir() / "scenes" / "game.json", 64 * kMiB, text, error)) << error;
    ExpectReadAsTheLibraryReads(text);
}

TEST(JsonDoc, CopiesAValueTheLibraryHolds) {
    const Json json = Json::parse(R"({"b": [1, -2, 2.5, "s", null, true], "a": {}})");
    JsonDoc doc;
    doc.Assign(json);
    EXPECT_EQ(doc.Root().Dump(), json.dump());
    EXPECT_EQ(KindsOf(doc.Root()), KindsOf(json));
}

// Two records that share a key name at different places: a document read into one, then the other,
// must set the other's own member, whatever it remembered from the first read.
struct Slow {
    float speed = 0;
    static void Reflect(Fields<Slow>& fields) { fields.Add("speed", &Slow::speed); }
};
struct Fast {
    int steps = 0;
    float speed = 0;
    static void Reflect(Fields<Fast>& fields) {
        fields.Add("steps", &Fast::steps);
        fields.Add("speed", &Fast::speed);
    }
};

TEST(JsonDoc, AKeptDocumentReadIntoAnotherRecordSetsThatRecordsMembers) {
    ErrorKeepingReader reader;
    JsonDoc doc;
    std::string error;
    ASSERT_TRUE(doc.Parse(R"({"speed": 4.5})", "t.json", error)) << error;
    for (int pass = 0; pass < 2; ++pass) {
        Slow slow;
        ASSERT_TRUE(LoadFields(FieldsOf<Slow>(), &slow, doc.Root(), reader)) << reader.error;
        EXPECT_EQ(slow.speed, 4.5f);
        Fast fast;
        ASSERT_TRUE(LoadFields(FieldsOf<Fast>(), &fast, doc.Root(), reader)) << reader.error;
        EXPECT_EQ(fast.speed, 4.5f);
        EXPECT_EQ(fast.steps, 0);
    }
}

}  // namespace
}  // namespace engine
