/*
 * Turns JSON values into C++ members and back, driven by a type's list of FieldInfo. LoadFields
 * walks the document's keys, finds the field for each and calls its load, which ends in a
 * FieldTraits function; nested records come back into LoadFields. Loading stops at the first
 * failure, with the message handed to the reader and false returned up the chain, and fields
 * loaded before it keep their new values. Saving and copying walk the field list instead and
 * report no errors.
 */
#include "engine/core/fields.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/quote.h"

namespace engine {

std::string JsonTypeName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        default: return "an unsupported value";
    }
}

// Uses the same words as the overload above, so messages read alike from either source. Floats and
// integers are told apart, which lets 1.5 in an int field report "expected an integer, got a
// number".
std::string JsonTypeName(JsonView value) {
    switch (value.Kind()) {
        case JsonKind::Null: return "null";
        case JsonKind::Boolean: return "a boolean";
        case JsonKind::String: return "a string";
        case JsonKind::Array: return "an array";
        case JsonKind::Object: return "an object";
        case JsonKind::Float: return "a number";
        case JsonKind::Integer:
        case JsonKind::Unsigned: return "an integer";
    }
    return "an unsupported value";
}

bool LoadFields(const std::vector<FieldInfo>& fields, void* owner, JsonView object, FieldReader& reader) {
    return LoadFields(fields, owner, object, reader, {});
}

bool LoadFields(const std::vector<FieldInfo>& fields, void* owner, JsonView object, FieldReader& reader,
                std::initializer_list<std::string_view> skipped) {
    if (!object.IsObject()) {
        reader.Error("expected an object, got " + JsonTypeName(object));
        return false;
    }
    for (std::size_t i = 0, n = object.Size(); i < n; ++i) {
        const std::string_view name = object.KeyAt(i);
        // Tested before the lookup, so a skipped key need not name a field at all.
        if (std::find(skipped.begin(), skipped.end(), name) != skipped.end()) continue;
        // A kept document remembers which field each key named the last time it was read.
        auto field = static_cast<const FieldInfo*>(object.NoteAt(i));
        // The note may have been left by a read with a different field list, so it counts only if
        // it points inside this one. std::less orders unrelated pointers consistently, which a
        // plain < does not promise.
        if (!field || std::less<>{}(field, fields.data()) || !std::less<>{}(field, fields.data() + fields.size())) {
            field = nullptr;
            for (const FieldInfo& f : fields)
                if (f.name == name) { field = &f; break; }
            if (field) object.SetNoteAt(i, field);
        }
        // Pushed before the result is judged, so that even "unknown field" is reported under its
        // key. The pop below runs on failure too, keeping the reader's nesting balanced.
        reader.PushField(name);
        bool ok = field != nullptr;
        if (!ok) reader.Error("unknown field");
        else ok = field->load(owner, object.ValueAt(i), reader);
        reader.PopField();
        if (!ok) return false;
    }
    return true;
}

bool LoadFields(const std::vector<FieldInfo>& fields, void* owner, const Json& object, FieldReader& reader) {
    JsonDoc doc;
    doc.Assign(object);
    return LoadFields(fields, owner, doc.Root(), reader);
}

void SaveFields(const std::vector<FieldInfo>& fields, const void* owner, Json& out) {
    // Discards what `out` held and makes it an object, so a type without fields saves as {} and
    // not null.
    out = Json::object();
    for (const FieldInfo& f : fields) f.save(owner, out[f.name]);
}

Json SaveFields(const std::vector<FieldInfo>& fields, const void* owner) {
    Json out;
    SaveFields(fields, owner, out);
    return out;
}

// The void pointers carry no type to check: both must point to the type the list was built for,
// since each field casts them to it.
void CopyFields(const std::vector<FieldInfo>& fields, const void* source, void* target, const FieldRemap& remap) {
    for (const FieldInfo& f : fields) f.copy(source, target, remap);
}

namespace detail {

std::string OutOfRange(double min, double max, JsonView value) {
    char range[64];
    // Ten digits print any int bound in full, such as 2147483647, and the longest pair of doubles
    // still fits the buffer.
    std::snprintf(range, sizeof range, "expected %.10g..%.10g, got ", min, max);
    return range + value.Dump();
}

// A JSON number as a float: false for one beyond the float range (1e39 would become infinity).
bool ToFloat(JsonView j, float& out);

// Writes straight into `out`, which needs room for maxCount floats in a row. A shorter array
// leaves the tail as the caller set it, and a bad item leaves the ones before it already written.
bool LoadFloats(JsonView j, FieldReader& r, float* out, std::size_t minCount, std::size_t maxCount) {
    if (!j.IsArray() || j.Size() < minCount || j.Size() > maxCount) {
        std::string expected = minCount == maxCount ? std::to_string(minCount) : std::to_string(minCount) + " or " + std::to_string(maxCount);
        r.Error("expected an array of " + expected + " numbers, got " + JsonTypeName(j));
        return false;
    }
    for (std::size_t i = 0, n = j.Size(); i < n; ++i) {
        const JsonView item = j.Item(i);
        if (!item.IsNumber()) {
            r.Error("expected an array of numbers");
            return false;
        }
        if (!ToFloat(item, out[i])) {
            r.Error("number out of range, got " + item.Dump());
            return false;
        }
    }
    return true;
}

bool ToFloat(JsonView j, float& out) {
    const double value = j.AsDouble();
    // The negated <= also rejects NaN, for which every comparison is false. The test comes before
    // the cast because converting a double beyond the float range is undefined.
    if (!(std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max()))) return false;
    out = static_cast<float>(value);
    return true;
}

bool LoadEnum(int& value, std::span<const char* const> names, JsonView j, FieldReader& r) {
    if (j.IsString()) {
        // A name's position is its value, so the third name loads as 2; this suits enums that
        // count up from 0 in the order of their names.
        for (std::size_t i = 0; i < names.size(); ++i)
            if (j.AsString() == names[i]) return value = static_cast<int>(i), true;
        return r.Error("unknown value " + Quoted(j.AsString())), false;
    }
    if (!j.IsInteger()) return r.Error("expected an enum name or integer, got " + JsonTypeName(j)), false;
    if (!FieldTraits<int>::Load(value, j, r)) return false;
    // With names, the names are the values there are: another number would be silently something else.
    if (!names.empty() && (value < 0 || static_cast<std::size_t>(value) >= names.size()))
        return r.Error("value " + std::to_string(value) + " is outside 0.." + std::to_string(names.size() - 1)), false;
    return true;
}

void SaveEnum(int value, std::span<const char* const> names, Json& out) {
    // A negative value wraps to a huge index, so the one comparison sends both -1 and values past
    // the last name to the plain number.
    auto i = static_cast<std::size_t>(value);
    if (i < names.size()) out = names[i];
    else out = value;
}

bool ArraySize(JsonView j, FieldReader& r, std::size_t& size) {
    if (!j.IsArray()) return r.Error("expected an array, got " + JsonTypeName(j)), false;
    size = j.Size();
    return true;
}

void MakeArray(Json& out) { out = Json::array(); }

// The new item starts as null for the caller to overwrite. Use the reference before appending
// again, as growing the array may move its items.
Json& AppendItem(Json& array) {
    array.push_back(nullptr);
    return array.back();
}

bool ReadPath(JsonView j, FieldReader& r, std::string_view& path, bool& isNull) {
    // Null is a success that leaves `path` untouched, so callers must look at `isNull` before
    // using it.
    isNull = j.IsNull();
    if (isNull) return true;
    if (!j.IsString()) return r.Error("expected an object path or null, got " + JsonTypeName(j)), false;
    path = j.AsString();
    return true;
}

void SavePath(const std::string* path, Json& out) {
    if (path) out = *path;
    else out = nullptr;
}

}  // namespace detail

// ---- the plain member types

bool FieldTraits<bool>::Load(bool& v, JsonView j, FieldReader& r) {
    if (!j.IsBoolean()) return r.Error("expected a boolean, got " + JsonTypeName(j)), false;
    v = j.AsBool();
    return true;
}
void FieldTraits<bool>::Save(bool v, Json& out) { out = v; }

bool FieldTraits<int>::Load(int& v, JsonView j, FieldReader& r) {
    if (!j.IsInteger()) return r.Error("expected an integer, got " + JsonTypeName(j)), false;
    auto wide = j.AsInt();
    // Large unsigned values are compared unsigned first: 18446744073709551615 has no signed 64-bit
    // form and could otherwise slip through the next test as -1.
    if (j.IsUnsigned() && j.AsUnsigned() > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
        return r.Error("integer out of range"), false;
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
        return r.Error("integer out of range"), false;
    v = static_cast<int>(wide);
    return true;
}
void FieldTraits<int>::Save(int v, Json& out) { out = v; }

bool FieldTraits<float>::Load(float& v, JsonView j, FieldReader& r) {
    if (!j.IsNumber()) return r.Error("expected a number, got " + JsonTypeName(j)), false;
    if (!detail::ToFloat(j, v)) return r.Error("number out of range, got " + j.Dump()), false;
    return true;
}
void FieldTraits<float>::Save(float v, Json& out) { out = v; }

bool FieldTraits<std::string>::Load(std::string& v, JsonView j, FieldReader& r) {
    if (!j.IsString()) return r.Error("expected a string, got " + JsonTypeName(j)), false;
    v = j.AsString();
    return true;
}
void FieldTraits<std::string>::Save(const std::string& v, Json& out) { out = v; }

bool FieldTraits<Vector2>::Load(Vector2& v, JsonView j, FieldReader& r) { return detail::LoadFloats(j, r, &v.x, 2, 2); }
void FieldTraits<Vector2>::Save(Vector2 v, Json& out) { out = Json::array({v.x, v.y}); }

bool FieldTraits<Vector3>::Load(Vector3& v, JsonView j, FieldReader& r) { return detail::LoadFloats(j, r, &v.x, 3, 3); }
void FieldTraits<Vector3>::Save(Vector3 v, Json& out) { out = Json::array({v.x, v.y, v.z}); }

bool FieldTraits<Color>::Load(Color& v, JsonView j, FieldReader& r) {
    // Set before loading because three numbers never reach alpha: [1, 0, 0] keeps this 1, while
    // [1, 0, 0, 0.5] overwrites it.
    v.a = 1;
    return detail::LoadFloats(j, r, &v.r, 3, 4);
}
void FieldTraits<Color>::Save(Color v, Json& out) { out = Json::array({v.r, v.g, v.b, v.a}); }

bool FieldTraits<Quaternion>::Load(Quaternion& v, JsonView j, FieldReader& r) {
    // Read into a local array, so a failed load leaves the old rotation whole.
    float f[4] = {0, 0, 0, 1};
    if (!detail::LoadFloats(j, r, f, 3, 4)) return false;
    // The length picks the form: [0, 90, 0] is taken as angles, while four numbers are scaled to
    // unit length, so [0, 0, 0, 2] becomes [0, 0, 0, 1].
    v = j.Size() == 3 ? Quaternion::Euler(f[0], f[1], f[2]) : Quaternion(f[0], f[1], f[2], f[3]).Normalized();
    return true;
}
void FieldTraits<Quaternion>::Save(Quaternion v, Json& out) {
    // Three angles are written, so a saved rotation comes back through the Euler branch of Load.
    Vector3 e = v.EulerAngles();
    out = Json::array({e.x, e.y, e.z});
}

}  // namespace engine
