// A parsed JSON text in a compact, read-only form: every value in one array, every string in one
// buffer. Reading a scene file this way costs a few allocations instead of one or more per value, and a
// document kept between level loads frees in no time. A JsonView is a cheap handle to one value.
//
// It reads as the JSON library's own parse of the same text would: an object's members come in key
// order and a key given twice keeps its last value; numbers keep the library's kinds (an integer
// without a sign is unsigned, one with a fraction or an exponent is a float) and its values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json_fwd.h"

namespace engine {

class JsonDoc;

enum class JsonKind : std::uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };

class JsonView {
public:
    JsonView() = default;

    JsonKind Kind() const;
    bool IsNull() const { return Kind() == JsonKind::Null; }
    bool IsBoolean() const { return Kind() == JsonKind::Boolean; }
    bool IsString() const { return Kind() == JsonKind::String; }
    bool IsArray() const { return Kind() == JsonKind::Array; }
    bool IsObject() const { return Kind() == JsonKind::Object; }
    bool IsNumber() const { return IsInteger() || Kind() == JsonKind::Float; }
    // A number without fraction or exponent, signed or not.
    bool IsInteger() const { return Kind() == JsonKind::Integer || Kind() == JsonKind::Unsigned; }
    bool IsUnsigned() const { return Kind() == JsonKind::Unsigned; }

    bool AsBool() const;
    // Any number as a double, an integer as the library converts it.
    double AsDouble() const;
    // An integer; an unsigned one above the signed range wraps, as the library's get<int64_t> does.
    std::int64_t AsInt() const;
    std::uint64_t AsUnsigned() const;
    std::string_view AsString() const;

    // The items of an array or the members of an object (in key order); 0 for anything else. An index
    // must be below Size().
    std::size_t Size() const;
    JsonView Item(std::size_t index) const;
    std::string_view KeyAt(std::size_t index) const;
    JsonView ValueAt(std::size_t index) const;
    // The member named `key` of an object: false when there is none (or this is no object).
    bool Find(std::string_view key, JsonView& out) const;
    // A pointer a reader keeps beside an object's member (the loader: the field the key names), so that
    // reading a kept document again needs no search; null until set.
    const void* NoteAt(std::size_t index) const;
    void SetNoteAt(std::size_t index, const void* note) const;

    // The value as JSON text, as the library writes it (for error messages).
    std::string Dump() const;
    Json ToJson() const;

private:
    friend class JsonDoc;
    JsonView(const JsonDoc* doc, std::uint32_t node) : _doc(doc), _node(node) {}

    const JsonDoc* _doc = nullptr;
    std::uint32_t _node = 0;
};

class JsonDoc {
public:
    // Parses `text`: false with "<fileName>: line L, column C: malformed JSON: ..." (the same errors as
    // ParseJsonText, nesting limit included) when it is not JSON.
    bool Parse(std::string_view text, std::string_view fileName, std::string& error);
    // A copy of a value the JSON library holds.
    void Assign(const Json& json);

    bool Empty() const { return _nodes.empty(); }
    // Whether the last Parse left the text to the JSON library: one the quick reader does not take
    // (malformed, or a byte order mark), read at the library's pace.
    bool ReadByLibrary() const { return _readByLibrary; }
    JsonView Root() const { return {this, 0}; }

private:
    friend class JsonView;
    friend class JsonDocBuilder;

    struct Node {
        JsonKind kind = JsonKind::Null;
        // A string: its offset in _chars; an array or an object: its first entry in _items or _members.
        std::uint32_t first = 0;
        union {
            double f;
            std::int64_t i;
            std::uint64_t u;
            bool b;
            std::uint32_t count;  // string length, items or members
        };
    };
    struct Member {
        std::uint32_t key;  // offset in _chars
        std::uint32_t keyLength;
        std::uint32_t value;
    };

    void Clear();
    std::string_view Chars(std::uint32_t offset, std::uint32_t length) const { return {_chars.data() + offset, length}; }

    std::vector<Node> _nodes;
    std::vector<std::uint32_t> _items;
    std::vector<Member> _members;
    std::string _chars;
    mutable std::vector<const void*> _notes;  // by member, once any is set
    bool _readByLibrary = false;
};

// The accessors the loader calls for every value, here to be inlined.
inline JsonKind JsonView::Kind() const { return _doc ? _doc->_nodes[_node].kind : JsonKind::Null; }

inline bool JsonView::AsBool() const { return _doc->_nodes[_node].b; }

inline double JsonView::AsDouble() const {
    const JsonDoc::Node& n = _doc->_nodes[_node];
    switch (n.kind) {
        case JsonKind::Float: return n.f;
        case JsonKind::Integer: return static_cast<double>(n.i);
        case JsonKind::Unsigned: return static_cast<double>(n.u);
        default: return 0;
    }
}

inline std::string_view JsonView::AsString() const {
    const JsonDoc::Node& n = _doc->_nodes[_node];
    if (n.kind != JsonKind::String) return {};
    return _doc->Chars(n.first, n.count);
}

inline std::size_t JsonView::Size() const {
    if (!_doc) return 0;
    const JsonDoc::Node& n = _doc->_nodes[_node];
    return n.kind == JsonKind::Array || n.kind == JsonKind::Object ? n.count : 0;
}

inline JsonView JsonView::Item(std::size_t index) const {
    return {_doc, _doc->_items[_doc->_nodes[_node].first + index]};
}

inline std::string_view JsonView::KeyAt(std::size_t index) const {
    const JsonDoc::Member& m = _doc->_members[_doc->_nodes[_node].first + index];
    return _doc->Chars(m.key, m.keyLength);
}

inline JsonView JsonView::ValueAt(std::size_t index) const {
    return {_doc, _doc->_members[_doc->_nodes[_node].first + index].value};
}

inline const void* JsonView::NoteAt(std::size_t index) const {
    const std::size_t member = _doc->_nodes[_node].first + index;
    return member < _doc->_notes.size() ? _doc->_notes[member] : nullptr;
}

inline void JsonView::SetNoteAt(std::size_t index, const void* note) const {
    if (_doc->_notes.empty()) _doc->_notes.resize(_doc->_members.size());
    _doc->_notes[_doc->_nodes[_node].first + index] = note;
}

}  // namespace engine
