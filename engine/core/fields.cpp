#include "engine/core/fields.h"

#include <cmath>
#include <limits>
#include <sstream>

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

bool LoadFields(const std::vector<FieldInfo>& fields, void* owner, const Json& object, FieldReader& reader) {
    if (!object.is_object()) {
        reader.Error("expected an object, got " + JsonTypeName(object));
        return false;
    }
    for (const auto& [name, value] : object.items()) {
        const FieldInfo* field = nullptr;
        for (const FieldInfo& f : fields)
            if (f.name == name) { field = &f; break; }
        reader.PushField(name);
        bool ok = field != nullptr;
        if (!ok) reader.Error("unknown field");
        else ok = field->load(owner, value, reader);
        reader.PopField();
        if (!ok) return false;
    }
    return true;
}

Json SaveFields(const std::vector<FieldInfo>& fields, const void* owner) {
    Json out = Json::object();
    for (const FieldInfo& f : fields) out[f.name] = f.save(owner);
    return out;
}

void CopyFields(const std::vector<FieldInfo>& fields, const void* source, void* target, const FieldRemap& remap) {
    for (const FieldInfo& f : fields) f.copy(source, target, remap);
}

namespace detail {

std::string OutOfRange(double min, double max, const Json& value) {
    std::ostringstream text;
    text.precision(10);
    text << "expected " << min << ".." << max << ", got " << value.dump();
    return text.str();
}

bool LoadFloats(const Json& j, FieldReader& r, float* out, std::size_t minCount, std::size_t maxCount) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        std::string expected = minCount == maxCount ? std::to_string(minCount) : std::to_string(minCount) + " or " + std::to_string(maxCount);
        r.Error("expected an array of " + expected + " numbers, got " + JsonTypeName(j));
        return false;
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            r.Error("expected an array of numbers");
            return false;
        }
        if (!ToFloat(j[i], out[i])) {
            r.Error("number out of range, got " + j[i].dump());
            return false;
        }
    }
    return true;
}

bool ToFloat(const Json& j, float& out) {
    const double value = j.get<double>();
    if (!(std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max()))) return false;
    out = static_cast<float>(value);
    return true;
}

}  // namespace detail
}  // namespace engine
