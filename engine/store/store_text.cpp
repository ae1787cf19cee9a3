// Reads the store file entry by entry, so that one entry that cannot be used (a value that is not a
// string, bytes that are not UTF-8 in its key or value, a bad escape) costs only that entry, and a file
// cut short or broken part way keeps every complete entry before the break. The text must at least open
// as a JSON object: anything else is not a store file. A byte-order mark before it and NUL bytes after
// it are taken as the JSON library takes them (skipped, and the end of the text).
//
// The JSON reader of the rest of the engine stops at the first bad byte anywhere in the text, which
// would lose every good entry with it; hence this small reader of the one shape the file has.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/utf8.h"
#include "engine/store/backend.h"

namespace engine::detail {
namespace {

// Length of the UTF-8 sequence at `at`, or 0 when it is not a valid one (overlong forms, surrogates and
// code points above U+10FFFF are invalid).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, code = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, code = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, code = lead & 0x07;
    else return 0;
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    return length;
}


class Reader {
public:
    explicit Reader(std::string_view text) : _text(text) {}

    std::optional<StoreText> ReadObject() {
        StoreText result;
        if (_text.substr(0, 3) == "\xEF\xBB\xBF") _at = 3;
        SkipSpace();
        if (!Take('{')) return std::nullopt;
        SkipSpace();
        if (Take('}')) return AtEnd() ? std::move(result) : Broken(std::move(result));
        for (;;) {
            const std::size_t keyStart = _at;
            std::string key;
            bool keyOk = true;
            if (!ReadString(key, keyOk)) return Broken(std::move(result), keyStart);
            SkipSpace();
            if (!Take(':')) return Broken(std::move(result), keyStart);
            SkipSpace();
            std::string value;
            bool valueOk = true;
            if (Peek() == '"') {
                if (!ReadString(value, valueOk)) return Broken(std::move(result), keyStart);
            } else {
                if (!SkipValue()) return Broken(std::move(result), keyStart);
                valueOk = false;
            }
            // A string value is whole once its closing quote is read, whatever follows.
            if (keyOk && valueOk) {
                Add(result, std::move(key), std::move(value));
            } else {
                result.unreadable.push_back(Describe(keyStart, keyOk ? key : std::string()));
            }
            SkipSpace();
            if (Peek() != ',' && Peek() != '}') return Broken(std::move(result));
            if (Take(',')) {
                SkipSpace();
                continue;
            }
            Take('}');
            break;
        }
        if (!AtEnd()) return Broken(std::move(result));
        return result;
    }

private:
    char Peek() const { return _at < _text.size() ? _text[_at] : '\0'; }
    bool Take(char c) {
        if (Peek() != c || _at >= _text.size()) return false;
        ++_at;
        return true;
    }
    void SkipSpace() {
        while (_at < _text.size() && (_text[_at] == ' ' || _text[_at] == '\t' || _text[_at] == '\n' || _text[_at] == '\r'))
            ++_at;
    }
    // Only space follows; a NUL byte ends the text, as it does for the JSON library.
    bool AtEnd() {
        SkipSpace();
        return _at == _text.size() || _text[_at] == '\0';
    }

    // The text breaks off at `at` (default: here): the entries read so far stand.
    StoreText Broken(StoreText result, std::optional<std::size_t> at = std::nullopt) const {
        result.brokenAt = at.value_or(_at);
        return result;
    }

    // The last of a repeated key holds, as in the JSON library; an earlier value that differs is kept
    // under "<key>.duplicate" (then -2, -3, ...) rather than lost.
    static void Add(StoreText& result, std::string key, std::string value) {
        auto found = result.values.find(key);
        if (found == result.values.end()) {
            result.values.emplace(std::move(key), std::move(value));
            return;
        }
        if (std::find(result.repeated.begin(), result.repeated.end(), key) == result.repeated.end())
            result.repeated.push_back(key);
        if (found->second != value) {
            std::string earlier = std::exchange(found->second, std::move(value));
            for (int n = 1;; ++n) {
                std::string name = key + ".duplicate";
                if (n > 1) name.append("-").append(std::to_string(n));
                auto [at, added] = result.values.try_emplace(std::move(name), earlier);
                if (added || at->second == earlier) break;
            }
        }
    }

    // A JSON string starting at '"'. False when it never ends (the file's structure is lost); `ok` false
    // when it ends but holds something no store value may hold.
    bool ReadString(std::string& out, bool& ok) {
        if (!Take('"')) return false;
        while (_at < _text.size()) {
            const char c = _text[_at];
            if (c == '"') {
                ++_at;
                return true;
            }
            if (c == '\\') {
                if (_at + 1 >= _text.size()) return false;
                const char e = _text[_at + 1];
                _at += 2;
                switch (e) {
                    case '"': out += '"'; break;
                    case '\\': out += '\\'; break;
                    case '/': out += '/'; break;
                    case 'b': out += '\b'; break;
                    case 'f': out += '\f'; break;
                    case 'n': out += '\n'; break;
                    case 'r': out += '\r'; break;
                    case 't': out += '\t'; break;
                    case 'u': ReadEscapedCodePoint(out, ok); break;
                    default: ok = false; break;
                }
                continue;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                ok = false;  // raw control characters are not JSON
                ++_at;
                continue;
            }
            const std::size_t length = Utf8SequenceLength(_text, _at);
            if (length == 0) {
                ok = false;
                ++_at;
                continue;
            }
            out.append(_text.substr(_at, length));
            _at += length;
        }
        return false;
    }

    bool ReadHex4(std::uint32_t& code) {
        if (_at + 4 > _text.size()) return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = _text[_at + static_cast<std::size_t>(i)];
            const int digit = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
            if (digit < 0) return false;
            code = code * 16 + static_cast<std::uint32_t>(digit);
        }
        _at += 4;
        return true;
    }

    // After "\u": one code point, or a surrogate pair written as two escapes. A lone surrogate is unusable.
    void ReadEscapedCodePoint(std::string& out, bool& ok) {
        std::uint32_t code = 0;
        if (!ReadHex4(code)) {
            ok = false;
            return;
        }
        if (code >= 0xDC00 && code <= 0xDFFF) {
            ok = false;
            return;
        }
        if (code >= 0xD800 && code <= 0xDBFF) {
            std::uint32_t low = 0;
            if (_text.substr(_at, 2) != "\\u") {
                ok = false;
                return;
            }
            _at += 2;
            if (!ReadHex4(low) || low < 0xDC00 || low > 0xDFFF) {
                ok = false;
                return;
            }
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(out, code);
    }

    // Any other JSON value (number, true, false, null, object, array): its extent only. Nested strings are
    // skipped as strings so that brackets inside them do not count.
    bool SkipValue() {
        int depth = 0;
        const std::size_t start = _at;
        while (_at < _text.size()) {
            const char c = _text[_at];
            if (c == '"') {
                std::string ignored;
                bool ignoredOk = true;
                if (!ReadString(ignored, ignoredOk)) return false;
                continue;
            }
            if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (depth == 0) break;
                --depth;
            } else if (c == ',' && depth == 0) {
                break;
            }
            ++_at;
        }
        return depth == 0 && _at > start;
    }

    // How an unusable entry is named in a message: its key when that is readable text, else its place.
    std::string Describe(std::size_t keyStart, const std::string& key) const {
        if (key.empty()) return "the entry at byte " + std::to_string(keyStart);
        constexpr std::size_t kShown = 60;
        std::string shown = key.size() > kShown ? key.substr(0, kShown) + "..." : key;
        return "key " + nlohmann::json(shown).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    }

    std::string_view _text;
    std::size_t _at = 0;
};

}  // namespace

std::optional<StoreText> ReadStoreText(std::string_view bytes) { return Reader(bytes).ReadObject(); }

}  // namespace engine::detail
