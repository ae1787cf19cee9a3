/*
 * Turns JSON text into a flat document, where nodes refer to their children, keys and characters
 * by index, and reads it back through views. Parse tries the quick reader first; when that gives
 * up, the half-built document is cleared and the library parses the text, giving either an error
 * or a tree that Assign copies in. Both routes put the root at node 0 and lay out a container's
 * entries side by side. Object members must be in key order, because Find halves its way through
 * the larger objects.
 */
#include "engine/core/json_doc.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/core/json_text.h"
#include "engine/core/utf8.h"

namespace engine {

namespace {

// ParseJsonText refuses deeper nesting; so does the quick reader, leaving the error to it.
constexpr std::uint32_t kMaxNesting = 256;

// Exact powers of ten: a number with at most 15 significant digits times or over one of these is
// rounded once, so it comes out as the correctly rounded strtod result the library gives.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// 10^22 is the largest power of ten that a double holds exactly; 10^23 is already rounded, so the
// table cannot simply be extended.
constexpr int kMaxExactPower = 22;
// Any integer of 15 digits is below 2^53 (about 9.007e15), so converting the mantissa to a double
// loses nothing.
constexpr int kMaxExactDigits = 15;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The bytes a string holds as they are: printable ASCII but the quote and the backslash.
constexpr std::array<bool, 256> kPlainInString = [] {
    // 0x7F counts as plain too: JSON requires escapes only for the control characters below 0x20.
    // Bytes from 0x80 up stay false, so that String checks them as UTF-8.
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    return plain;
}();

// Returns -1 for anything that is not a hex digit; CodeUnit relies on the sign to refuse the
// escape.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// The quick reader: one pass over the text straight into the document. It takes only what the JSON
// library takes; on anything else it gives up, and the library parses the text to say what is wrong.
class JsonDocBuilder {
public:
    // The text is only borrowed and must outlive the builder. The document does not need it
    // afterwards, since strings are copied into its characters.
    JsonDocBuilder(JsonDoc& doc, std::string_view text) : _doc(doc), _at(text.data()), _end(text.data() + text.size()) {}

    bool Run() {
        // A byte order mark is the library's to skip (or refuse).
        if (_at != _end && static_cast<unsigned char>(*_at) == 0xEF) return false;
        // These are estimates, not limits: 240 bytes of text reserve room for 11 nodes and 61
        // characters, and the storage grows if that falls short.
        _doc._nodes.reserve(static_cast<std::size_t>(_end - _at) / 24 + 1);
        _doc._chars.reserve(static_cast<std::size_t>(_end - _at) / 4 + 1);
        // A false return leaves the document partly filled; Parse clears it before the library's
        // turn.
        if (!Value(0)) return false;
        SkipSpace();
        // Anything but white space after the root value makes the run fail, so "1 2" is not taken
        // as 1.
        return _at == _end;
    }

private:
    using Node = JsonDoc::Node;
    using Member = JsonDoc::Member;

    void SkipSpace() {
        while (_at != _end) {
            // A pretty-printed file is mostly indentation: runs of spaces go eight at a time.
            std::uint64_t eight = 0;
            while (_end - _at >= 8 && (std::memcpy(&eight, _at, 8), eight == 0x2020202020202020ull)) _at += 8;
            if (_at == _end) return;
            // What is left of a run goes one byte at a time. A newline and ten spaces take the
            // newline, then eight spaces together, then the last two singly.
            const char c = *_at;
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return;
            ++_at;
        }
    }

    // Hands back an index rather than a reference, because adding nested values can move the
    // nodes. Callers look the node up again after parsing children.
    std::uint32_t AddNode(JsonKind kind) {
        _doc._nodes.emplace_back();
        _doc._nodes.back().kind = kind;
        return static_cast<std::uint32_t>(_doc._nodes.size() - 1);
    }

    // `depth` counts the containers around this value: the root is read at 0 and a root object at
    // 1, so the 257th level is refused. Each kind of value adds its own node before those of its
    // children, which is what lets Object and Array predict a child's index.
    bool Value(std::uint32_t depth) {
        SkipSpace();
        if (_at == _end) return false;
        switch (*_at) {
            case '{': return Object(depth + 1);
            case '[': return Array(depth + 1);
            case '"': {
                const std::uint32_t node = AddNode(JsonKind::String);
                std::uint32_t offset = 0, length = 0;
                if (!String(offset, length)) return false;
                _doc._nodes[node].first = offset;
                _doc._nodes[node].count = length;
                return true;
            }
            case 't': return Literal("true", JsonKind::Boolean, true);
            case 'f': return Literal("false", JsonKind::Boolean, false);
            case 'n': return Literal("null", JsonKind::Null, false);
            default: return Number();
        }
    }

    // Looks at the word alone. In "truex" the literal is accepted, and the leftover "x" then fails
    // where the caller expects a comma, a closing bracket or the end.
    bool Literal(std::string_view word, JsonKind kind, bool value) {
        if (static_cast<std::size_t>(_end - _at) < word.size() || std::string_view(_at, word.size()) != word) return false;
        _at += word.size();
        const std::uint32_t node = AddNode(kind);
        _doc._nodes[node].u = 0;
        _doc._nodes[node].b = value;
        return true;
    }

    bool Object(std::uint32_t depth) {
        if (depth > kMaxNesting) return false;
        ++_at;
        const std::uint32_t node = AddNode(JsonKind::Object);
        // The stack is shared by all nesting levels. A nested object pushes above this mark and
        // shrinks back to its own mark before returning, so from here up lie only this object's
        // finished members.
        const std::size_t mark = _memberStack.size();
        SkipSpace();
        if (_at != _end && *_at == '}') {
            ++_at;
        } else {
            while (true) {
                SkipSpace();
                if (_at == _end || *_at != '"') return false;
                Member member{};
                if (!String(member.key, member.keyLength)) return false;
                SkipSpace();
                if (_at == _end || *_at != ':') return false;
                ++_at;
                // The value's node will be the next one added, so its index is known before the
                // value is parsed.
                member.value = static_cast<std::uint32_t>(_doc._nodes.size());
                if (!Value(depth)) return false;
                _memberStack.push_back(member);
                SkipSpace();
                if (_at == _end) return false;
                // After a comma the loop insists on another key, so a trailing comma as in
                // {"a":1,} fails at the brace.
                if (*_at == ',') { ++_at; continue; }
                if (*_at == '}') { ++_at; break; }
                return false;
            }
        }
        // Nested objects have already copied their members out, so this object's run goes in
        // unbroken after theirs. For {"a":{"b":1}} the inner run starts at 0 and the outer one at
        // 1.
        const std::size_t count = SortMembers(mark);
        _doc._nodes[node].first = static_cast<std::uint32_t>(_doc._members.size());
        _doc._nodes[node].count = static_cast<std::uint32_t>(count);
        _doc._members.insert(_doc._members.end(), _memberStack.begin() + static_cast<std::ptrdiff_t>(mark),
                             _memberStack.begin() + static_cast<std::ptrdiff_t>(mark + count));
        // Also drops the leftovers that SortMembers leaves past the returned count when keys
        // repeat.
        _memberStack.resize(mark);
        return true;
    }

    // Puts the members from `mark` on in key order, a repeated key keeping its last value, as the
    // library's map does; the number left.
    std::size_t SortMembers(std::size_t mark) {
        // Nothing to order; an empty stack may have no storage at all, and stepping past its start is
        // undefined even by one.
        if (_memberStack.size() - mark < 2) return _memberStack.size() - mark;
        // Keys are looked up in the document's characters on each call; no character is added
        // during sorting, so the views stay valid.
        auto key = [this](const Member& m) { return _doc.Chars(m.key, m.keyLength); };
        auto begin = _memberStack.begin() + static_cast<std::ptrdiff_t>(mark), end = _memberStack.end();
        auto less = [&](const Member& a, const Member& b) { return key(a) < key(b); };
        bool increasing = true;  // strictly: the usual case, with nothing to do
        // Equal neighbours also end the scan, since repeated keys need the clean-up below even
        // when the order is right.
        for (auto i = begin; increasing && i + 1 < end; ++i) increasing = key(*i) < key(*(i + 1));
        if (increasing) return static_cast<std::size_t>(end - begin);
        // Both sorts must be stable: the clean-up keeps the last of equal keys, which has to be
        // the last one in the text. The insertion sort swaps only when strictly less, so equal
        // keys never pass each other.
        if (end - begin <= 16) {
            for (auto i = begin + 1; i < end; ++i)
                for (auto j = i; j > begin && less(*j, *(j - 1)); --j) std::iter_swap(j, j - 1);
        } else {
            std::stable_sort(begin, end, less);
        }
        // Members b=1, a=2, b=3 sort to a=2, b=1, b=3; the first b is skipped because another
        // follows, leaving a=2, b=3 and a count of 2. The skipped value's nodes stay in the
        // document, but nothing refers to them.
        auto out = begin;
        for (auto i = begin; i < end; ++i) {
            if (i + 1 < end && key(*i) == key(*(i + 1))) continue;  // a later one of the same key follows
            *out++ = *i;
        }
        return static_cast<std::size_t>(out - begin);
    }

    // Works like Object, with node indices on its own stack and the text's order kept. A trailing
    // comma as in [1,] fails because Value finds the bracket and Number refuses it.
    bool Array(std::uint32_t depth) {
        if (depth > kMaxNesting) return false;
        ++_at;
        const std::uint32_t node = AddNode(JsonKind::Array);
        const std::size_t mark = _itemStack.size();
        SkipSpace();
        if (_at != _end && *_at == ']') {
            ++_at;
        } else {
            while (true) {
                // Pushed before the value is parsed, when the node count equals the index the item
                // is about to get.
                _itemStack.push_back(static_cast<std::uint32_t>(_doc._nodes.size()));
                if (!Value(depth)) return false;
                SkipSpace();
                if (_at == _end) return false;
                if (*_at == ',') { ++_at; continue; }
                if (*_at == ']') { ++_at; break; }
                return false;
            }
        }
        // The start is taken only now, after nested arrays have added their items, so that this
        // array's indices are contiguous.
        _doc._nodes[node].first = static_cast<std::uint32_t>(_doc._items.size());
        _doc._nodes[node].count = static_cast<std::uint32_t>(_itemStack.size() - mark);
        _doc._items.insert(_doc._items.end(), _itemStack.begin() + static_cast<std::ptrdiff_t>(mark), _itemStack.end());
        _itemStack.resize(mark);
        return true;
    }

    // At the opening quote; appends the unescaped text to the document's characters.
    bool String(std::uint32_t& offset, std::uint32_t& length) {
        ++_at;
        std::string& chars = _doc._chars;
        const std::size_t start = chars.size();
        while (true) {
            // Plain bytes are found as a run and appended together; the loop then handles the one
            // byte that stopped the run.
            const char* run = _at;
            while (_at != _end && kPlainInString[static_cast<unsigned char>(*_at)]) ++_at;
            chars.append(run, static_cast<std::size_t>(_at - run));
            if (_at == _end) return false;
            const unsigned char c = static_cast<unsigned char>(*_at);
            if (c == '"') {
                ++_at;
                break;
            }
            // Raw control characters, line breaks included, are not allowed inside a JSON string;
            // they have to be escaped.
            if (c < 0x20) return false;
            if (c >= 0x80) {
                // A length of 0 means the bytes are not a UTF-8 sequence that can be taken.
                // Otherwise the whole sequence is copied, so no later turn starts in the middle of
                // a character.
                const std::size_t n = Utf8SequenceLength(std::string_view(_at, static_cast<std::size_t>(_end - _at)), 0);
                if (n == 0) return false;
                chars.append(_at, n);
                _at += n;
                continue;
            }
            // Only the backslash gets here: quotes, control characters, high bytes and plain ones
            // have been dealt with above.
            if (!Escape(chars)) return false;
        }
        // Offsets and lengths are stored in 32 bits, so a larger character store is refused rather
        // than cut short.
        if (chars.size() - start > UINT32_MAX || chars.size() > UINT32_MAX) return false;
        offset = static_cast<std::uint32_t>(start);
        length = static_cast<std::uint32_t>(chars.size() - start);
        return true;
    }

    // At a backslash.
    bool Escape(std::string& chars) {
        // The backslash needs a character after it; text that ends right here is unfinished.
        if (_end - _at < 2) return false;
        const char kind = _at[1];
        _at += 2;
        switch (kind) {
            case '"': chars += '"'; return true;
            case '\\': chars += '\\'; return true;
            case '/': chars += '/'; return true;
            case 'b': chars += '\b'; return true;
            case 'f': chars += '\f'; return true;
            case 'n': chars += '\n'; return true;
            case 'r': chars += '\r'; return true;
            case 't': chars += '\t'; return true;
            case 'u': break;
            default: return false;
        }
        std::uint32_t codePoint = 0;
        if (!CodeUnit(codePoint)) return false;
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
            // A high surrogate must be followed by an escaped low one.
            if (_end - _at < 2 || _at[0] != '\\' || _at[1] != 'u') return false;
            _at += 2;
            std::uint32_t low = 0;
            if (!CodeUnit(low) || low < 0xDC00 || low > 0xDFFF) return false;
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
        } else if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) {
            // A low surrogate with no high one before it is not a character and has no UTF-8 form.
            return false;
        }
        AppendUtf8(chars, codePoint);
        return true;
    }

    // Reads exactly four hex digits, so "0041" gives 65, and moves on only when all four are good.
    bool CodeUnit(std::uint32_t& out) {
        if (_end - _at < 4) return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = HexDigit(_at[i]);
            if (digit < 0) return false;
            out = out * 16 + static_cast<std::uint32_t>(digit);
        }
        _at += 4;
        return true;
    }

    // Also the landing place for any character that starts no other value; the digit check turns
    // those away. Value has made sure there is a character to look at.
    bool Number() {
        const char* start = _at;
        const bool negative = *_at == '-';
        if (negative) ++_at;
        if (_at == _end || !IsDigit(*_at)) return false;
        std::uint64_t mantissa = 0;
        int significant = 0;
        auto take = [&](char c) {
            // Leading zeros add nothing to the precision: 0.005 gives mantissa 5 with one
            // significant digit, while fractionDigits still counts 3.
            if (significant == 0 && c == '0') return;
            // Nineteen digits fit in 64 unsigned bits. Later digits are counted but not added; the
            // count then rules out both quick paths, so the incomplete mantissa is not used.
            if (++significant <= 19) mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
        };
        // JSON allows no digits after a leading zero. "012" ends at the 0, and the caller fails on
        // the 1.
        if (*_at == '0') {
            take(*_at++);
        } else {
            while (_at != _end && IsDigit(*_at)) take(*_at++);
        }
        int fractionDigits = 0;
        bool isFloat = false;
        if (_at != _end && *_at == '.') {
            ++_at;
            isFloat = true;
            if (_at == _end || !IsDigit(*_at)) return false;
            while (_at != _end && IsDigit(*_at)) take(*_at++), ++fractionDigits;
        }
        int exponent = 0;
        bool exponentTooLong = false;
        if (_at != _end && (*_at == 'e' || *_at == 'E')) {
            ++_at;
            isFloat = true;
            bool negativeExponent = false;
            if (_at != _end && (*_at == '+' || *_at == '-')) negativeExponent = *_at++ == '-';
            if (_at == _end || !IsDigit(*_at)) return false;
            while (_at != _end && IsDigit(*_at)) {
                // Once the value reaches 100000 further digits are only noted, which keeps it at
                // 999999 or less and the int from overflowing. Such a number goes to the library.
                if (exponent < 100000) exponent = exponent * 10 + (*_at - '0');
                else exponentTooLong = true;
                ++_at;
            }
            if (negativeExponent) exponent = -exponent;
        }
        const std::uint32_t node = AddNode(JsonKind::Null);
        Node& n = _doc._nodes[node];
        // Up to 18 digits also fit a signed 64-bit integer, so the negation cannot overflow.
        // Integers without a minus sign are kept as Unsigned, and those with one as Integer.
        if (!isFloat && significant <= 18) {
            if (negative) {
                n.kind = JsonKind::Integer;
                n.i = -static_cast<std::int64_t>(mantissa);
            } else {
                n.kind = JsonKind::Unsigned;
                n.u = mantissa;
            }
            return true;
        }
        if (isFloat && !exponentTooLong) {
            // The mantissa ignores the decimal point, so the power makes up for it: 12.5e3 has
            // mantissa 125, one fraction digit and exponent 3, giving 125 * 10^2 = 12500.
            const int power = exponent - fractionDigits;
            double value = 0;
            bool exact = false;
            if (significant == 0) {
                exact = true;  // zero, whatever the exponent
            } else if (significant <= kMaxExactDigits && power >= -kMaxExactPower && power <= kMaxExactPower) {
                value = static_cast<double>(mantissa);
                // Negative powers divide by an exact power, because 10^-2 itself has no exact
                // double and multiplying by it would round twice. 0.25 is computed as 25 / 100.
                value = power < 0 ? value / kPowersOfTen[-power] : value * kPowersOfTen[power];
                exact = true;
            }
            if (exact) {
                n.kind = JsonKind::Float;
                // The sign is applied last, so -0.0 keeps its minus sign.
                n.f = negative ? -value : value;
                return true;
            }
        }
        // Long or far-out numbers: the library's own reading, with its rules for overflow.
        const Json parsed = Json::parse(std::string_view(start, static_cast<std::size_t>(_at - start)), nullptr, false);
        Node& slow = _doc._nodes[node];
        // The kind follows the library: a long integer that fits 64 bits stays an integer, and a
        // larger one comes back as a float.
        if (parsed.is_number_float()) slow.kind = JsonKind::Float, slow.f = parsed.get<double>();
        else if (parsed.is_number_unsigned()) slow.kind = JsonKind::Unsigned, slow.u = parsed.get<std::uint64_t>();
        else if (parsed.is_number_integer()) slow.kind = JsonKind::Integer, slow.i = parsed.get<std::int64_t>();
        else return false;  // beyond a double: an error the library words
        return true;
    }

    JsonDoc& _doc;
    const char* _at;
    const char* _end;
    // Entries of the containers still open, gathered here until a container closes and its run can
    // be copied out in one piece.
    std::vector<Member> _memberStack;
    std::vector<std::uint32_t> _itemStack;
};

// ---------------------------------------------------------------- the document

void JsonDoc::Clear() {
    // Views find their value by node index, so those taken before a clear must not be used
    // afterwards.
    _nodes.clear();
    _items.clear();
    _members.clear();
    _chars.clear();
    _notes.clear();
}

bool JsonDoc::Parse(std::string_view text, std::string_view fileName, std::string& error) {
    Clear();
    _readByLibrary = false;
    // The size limit keeps node indices and character offsets within 32 bits; longer text goes
    // straight to the library.
    if (text.size() < UINT32_MAX / 2 && JsonDocBuilder(*this, text).Run()) return true;
    Clear();
    _readByLibrary = true;
    Json json;
    // On failure the document stays empty, and the library's message is in `error`.
    if (!detail::ParseJsonText(text, fileName, json, error)) return false;
    // Taken by the library though not by the quick reader: its reading stands.
    Assign(json);
    return true;
}

void JsonDoc::Assign(const Json& json) {
    Clear();
    // Children first, each container's entries together: the same layout as the quick reader's.
    struct Copier {
        JsonDoc& doc;
        std::uint32_t Add(const Json& j) {
            // The slot is claimed before the children are added, which puts the root at 0. The
            // node is filled in a local and stored at the end, because the recursion may move the
            // array.
            const auto node = static_cast<std::uint32_t>(doc._nodes.size());
            doc._nodes.emplace_back();
            Node n{};
            n.u = 0;
            switch (j.type()) {
                case Json::value_t::boolean: n.kind = JsonKind::Boolean, n.b = j.get<bool>(); break;
                case Json::value_t::number_integer: n.kind = JsonKind::Integer, n.i = j.get<std::int64_t>(); break;
                case Json::value_t::number_unsigned: n.kind = JsonKind::Unsigned, n.u = j.get<std::uint64_t>(); break;
                case Json::value_t::number_float: n.kind = JsonKind::Float, n.f = j.get<double>(); break;
                case Json::value_t::string: {
                    const auto& s = j.get_ref<const std::string&>();
                    n.kind = JsonKind::String;
                    n.first = static_cast<std::uint32_t>(doc._chars.size());
                    n.count = static_cast<std::uint32_t>(s.size());
                    doc._chars += s;
                    break;
                }
                case Json::value_t::array: {
                    n.kind = JsonKind::Array;
                    // Children are collected per call and copied once they are all added; writing
                    // them straight to the shared list would mix them with their own descendants'
                    // entries.
                    std::vector<std::uint32_t> children;
                    children.reserve(j.size());
                    for (const Json& item : j) children.push_back(Add(item));
                    n.first = static_cast<std::uint32_t>(doc._items.size());
                    n.count = static_cast<std::uint32_t>(children.size());
                    doc._items.insert(doc._items.end(), children.begin(), children.end());
                    break;
                }
                case Json::value_t::object: {
                    n.kind = JsonKind::Object;
                    std::vector<Member> children;
                    children.reserve(j.size());
                    // Nothing is sorted here: the entries keep the order of this loop, and Find
                    // needs them in key order.
                    for (const auto& [key, value] : j.items()) {
                        Member m{static_cast<std::uint32_t>(doc._chars.size()), static_cast<std::uint32_t>(key.size()), 0};
                        doc._chars += key;
                        m.value = Add(value);
                        children.push_back(m);
                    }
                    n.first = static_cast<std::uint32_t>(doc._members.size());
                    n.count = static_cast<std::uint32_t>(children.size());
                    doc._members.insert(doc._members.end(), children.begin(), children.end());
                    break;
                }
                // Null lands here, along with any kind of value that JSON text cannot express.
                default: n.kind = JsonKind::Null; break;
            }
            doc._nodes[node] = n;
            return node;
        }
    };
    Copier{*this}.Add(json);
}

// ---------------------------------------------------------------- views


std::int64_t JsonView::AsInt() const {
    // The node is read without a test for an empty view, unlike in Find and ToJson, so the view
    // must belong to a document.
    const JsonDoc::Node& n = _doc->_nodes[_node];
    switch (n.kind) {
        // The fraction is dropped towards zero: 2.9 gives 2 and -2.9 gives -2.
        case JsonKind::Float: return static_cast<std::int64_t>(n.f);
        case JsonKind::Integer: return n.i;
        case JsonKind::Unsigned: return static_cast<std::int64_t>(n.u);
        default: return 0;
    }
}

std::uint64_t JsonView::AsUnsigned() const {
    const JsonDoc::Node& n = _doc->_nodes[_node];
    switch (n.kind) {
        case JsonKind::Float: return static_cast<std::uint64_t>(n.f);
        // A negative integer wraps around modulo 2^64, so -1 reads as 18446744073709551615.
        case JsonKind::Integer: return static_cast<std::uint64_t>(n.i);
        case JsonKind::Unsigned: return n.u;
        default: return 0;
    }
}




// An empty view or one that is not an object simply has no members. `out` is written only when the
// key is found, so a caller's default survives a miss.
bool JsonView::Find(std::string_view key, JsonView& out) const {
    if (!_doc) return false;
    const JsonDoc::Node& n = _doc->_nodes[_node];
    if (n.kind != JsonKind::Object) return false;
    const JsonDoc::Member* begin = _doc->_members.data() + n.first;
    const JsonDoc::Member* end = begin + n.count;
    auto keyOf = [this](const JsonDoc::Member& m) { return _doc->Chars(m.key, m.keyLength); };
    // Most objects have a few members: comparing lengths first beats halving.
    if (n.count <= 8) {
        for (const JsonDoc::Member* m = begin; m != end; ++m)
            if (m->keyLength == key.size() && keyOf(*m) == key) return out = {_doc, m->value}, true;
        return false;
    }
    // Gives the first key not less than the one wanted, which may be a different key or the end;
    // hence the equality check after it.
    const JsonDoc::Member* found = std::lower_bound(begin, end, key, [&](const JsonDoc::Member& m, std::string_view k) { return keyOf(m) < k; });
    if (found == end || keyOf(*found) != key) return false;
    out = {_doc, found->value};
    return true;
}

Json JsonView::ToJson() const {
    // An empty view turns into JSON null, the same as a stored null.
    if (!_doc) return nullptr;
    const JsonDoc::Node& n = _doc->_nodes[_node];
    switch (n.kind) {
        case JsonKind::Null: return nullptr;
        case JsonKind::Boolean: return n.b;
        case JsonKind::Integer: return n.i;
        case JsonKind::Unsigned: return n.u;
        case JsonKind::Float: return n.f;
        case JsonKind::String: return std::string(AsString());
        case JsonKind::Array: {
            Json out = Json::array();
            // Builds a deep copy by recursion, so the result shares nothing with the document and
            // may outlive it.
            for (std::size_t i = 0; i < n.count; ++i) out.push_back(Item(i).ToJson());
            return out;
        }
        case JsonKind::Object: {
            Json out = Json::object();
            for (std::size_t i = 0; i < n.count; ++i) out[std::string(KeyAt(i))] = ValueAt(i).ToJson();
            return out;
        }
    }
    return nullptr;
}

std::string JsonView::Dump() const { return ToJson().dump(); }

}  // namespace engine
