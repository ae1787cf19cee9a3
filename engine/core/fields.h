// Field declarations: each component type (and each nested data record) lists its fields once in a
// static Reflect(Fields<T>&). That one list drives scene-file loading, template copies and debug dumps.
//
//   static void Reflect(engine::Fields<ForwardsMovement>& fields) {
//       fields.Add("_forwardsMovementSpeed", &ForwardsMovement::_forwardsMovementSpeed);
//   }
//
// A count or a size takes its range as a third argument; a value outside it fails the load:
//
//       fields.Add("_maxParticles", &ParticleSystem::_maxParticles, {0, 10000});
//
// Supported member types: bool, int, float, std::string, enums (as integers or names when EnumNames is
// specialised), Vector2, Vector3, Quaternion (Euler degrees or x,y,z,w), Color, Ref<T>, std::vector of
// those, and any struct with its own Reflect.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/quote.h"

namespace engine {

using Json = nlohmann::json;

// Reading fields from a scene file. References are bound after every object exists.
class FieldReader {
public:
    virtual ~FieldReader() = default;
    // Records an error for the field being read (the reader knows file, object and field).
    virtual void Error(std::string message) = 0;
    // `bind` receives the object at `path` (nullptr if there is none) and returns an error text or "".
    virtual void DeferReference(std::string path, std::function<std::string(GameObject*)> bind) = 0;
    // Nested names ("_data.speed") for error messages.
    virtual void PushField(std::string_view name) = 0;
    virtual void PopField() = 0;
};

// Copying fields from a template: maps an object inside the copied subtree to its copy.
class FieldRemap {
public:
    virtual ~FieldRemap() = default;
    virtual Object* Remap(Object* original) const = 0;
};

// Optional names for an enum's values, in value order from 0.
template <typename E>
struct EnumNames {
    static std::span<const char* const> Get() { return {}; }
};

template <typename T, typename = void>
struct FieldTraits;

template <typename T>
class Fields;

// The values a number field may take, both ends included.
template <typename N>
struct FieldRange {
    N min;
    N max;
};

namespace detail {
// "expected 0..10000, got 2000000000"
std::string OutOfRange(double min, double max, const Json& value);

template <typename T, typename = void>
struct HasReflect : std::false_type {};
template <typename T>
struct HasReflect<T, std::void_t<decltype(T::Reflect(std::declval<Fields<T>&>()))>> : std::true_type {};
}  // namespace detail

struct FieldInfo {
    std::string name;
    std::function<bool(void* owner, const Json& value, FieldReader& reader)> load;
    std::function<Json(const void* owner)> save;
    std::function<void(const void* source, void* target, const FieldRemap& remap)> copy;
};

template <typename T>
class Fields {
public:
    template <typename M, typename Base>
    Fields& Add(std::string name, M Base::*member) {
        static_assert(std::is_base_of_v<Base, T>);
        FieldInfo info;
        info.name = std::move(name);
        info.load = [member](void* owner, const Json& value, FieldReader& reader) {
            return FieldTraits<M>::Load(static_cast<T*>(owner)->*member, value, reader);
        };
        info.save = [member](const void* owner) { return FieldTraits<M>::Save(static_cast<const T*>(owner)->*member); };
        info.copy = [member](const void* source, void* target, const FieldRemap& remap) {
            FieldTraits<M>::Copy(static_cast<const T*>(source)->*member, static_cast<T*>(target)->*member, remap);
        };
        _list.push_back(std::move(info));
        return *this;
    }
    // A number field whose loaded value must lie in `range`: a count that sizes a buffer, say, so that a
    // file cannot ask for two billion of something.
    template <typename M, typename Base>
    Fields& Add(std::string name, M Base::*member, FieldRange<M> range) {
        static_assert(std::is_arithmetic_v<M>);
        Add(std::move(name), member);
        _list.back().load = [member, range](void* owner, const Json& value, FieldReader& reader) {
            M loaded{};
            if (!FieldTraits<M>::Load(loaded, value, reader)) return false;
            if (!(loaded >= range.min && loaded <= range.max)) {
                reader.Error(detail::OutOfRange(static_cast<double>(range.min), static_cast<double>(range.max), value));
                return false;
            }
            static_cast<T*>(owner)->*member = loaded;
            return true;
        };
        return *this;
    }
    // Declares every field of a base class as this type's own.
    template <typename Base>
    Fields& Inherit() {
        static_assert(std::is_base_of_v<Base, T>);
        Fields<Base> base;
        Base::Reflect(base);
        for (FieldInfo& f : base._list) _list.push_back(std::move(f));
        return *this;
    }
    const std::vector<FieldInfo>& List() const { return _list; }

private:
    template <typename>
    friend class Fields;
    std::vector<FieldInfo> _list;
};

// The field list of T, built once.
template <typename T>
const std::vector<FieldInfo>& FieldsOf() {
    static const std::vector<FieldInfo> list = [] {
        Fields<T> fields;
        if constexpr (detail::HasReflect<T>::value) T::Reflect(fields);
        return fields.List();
    }();
    return list;
}

// Loads a JSON object into a record: unknown member names are errors, absent ones keep their values.
bool LoadFields(const std::vector<FieldInfo>& fields, void* owner, const Json& object, FieldReader& reader);
Json SaveFields(const std::vector<FieldInfo>& fields, const void* owner);
void CopyFields(const std::vector<FieldInfo>& fields, const void* source, void* target, const FieldRemap& remap);
std::string JsonTypeName(const Json& value);

// ---- traits per member type

template <>
struct FieldTraits<bool> {
    static bool Load(bool& v, const Json& j, FieldReader& r) {
        if (!j.is_boolean()) return r.Error("expected a boolean, got " + JsonTypeName(j)), false;
        v = j.get<bool>();
        return true;
    }
    static Json Save(bool v) { return v; }
    static void Copy(bool s, bool& t, const FieldRemap&) { t = s; }
};

template <>
struct FieldTraits<int> {
    static bool Load(int& v, const Json& j, FieldReader& r) {
        if (!j.is_number_integer()) return r.Error("expected an integer, got " + JsonTypeName(j)), false;
        auto wide = j.get<std::int64_t>();
        if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return r.Error("integer out of range"), false;
        if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
            return r.Error("integer out of range"), false;
        v = static_cast<int>(wide);
        return true;
    }
    static Json Save(int v) { return v; }
    static void Copy(int s, int& t, const FieldRemap&) { t = s; }
};

namespace detail {
// A JSON number as a float: false for one beyond the float range (1e39 would become infinity).
bool ToFloat(const Json& j, float& out);
}  // namespace detail

template <>
struct FieldTraits<float> {
    static bool Load(float& v, const Json& j, FieldReader& r) {
        if (!j.is_number()) return r.Error("expected a number, got " + JsonTypeName(j)), false;
        if (!detail::ToFloat(j, v)) return r.Error("number out of range, got " + j.dump()), false;
        return true;
    }
    static Json Save(float v) { return v; }
    static void Copy(float s, float& t, const FieldRemap&) { t = s; }
};

template <>
struct FieldTraits<std::string> {
    static bool Load(std::string& v, const Json& j, FieldReader& r) {
        if (!j.is_string()) return r.Error("expected a string, got " + JsonTypeName(j)), false;
        v = j.get<std::string>();
        return true;
    }
    static Json Save(const std::string& v) { return v; }
    static void Copy(const std::string& s, std::string& t, const FieldRemap&) { t = s; }
};

template <typename E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Load(E& v, const Json& j, FieldReader& r) {
        auto names = EnumNames<E>::Get();
        if (j.is_string()) {
            for (std::size_t i = 0; i < names.size(); ++i)
                if (j.get<std::string>() == names[i]) return v = static_cast<E>(i), true;
            return r.Error("unknown value " + Quoted(j.get<std::string>())), false;
        }
        if (!j.is_number_integer()) return r.Error("expected an enum name or integer, got " + JsonTypeName(j)), false;
        int value = 0;
        if (!FieldTraits<int>::Load(value, j, r)) return false;
        // With names, the names are the values there are: another number would be silently something else.
        if (!names.empty() && (value < 0 || static_cast<std::size_t>(value) >= names.size()))
            return r.Error("value " + std::to_string(value) + " is outside 0.." + std::to_string(names.size() - 1)), false;
        v = static_cast<E>(value);
        return true;
    }
    static Json Save(E v) {
        auto names = EnumNames<E>::Get();
        auto i = static_cast<std::size_t>(v);
        if (i < names.size()) return names[i];
        return static_cast<int>(v);
    }
    static void Copy(E s, E& t, const FieldRemap&) { t = s; }
};

namespace detail {
bool LoadFloats(const Json& j, FieldReader& r, float* out, std::size_t minCount, std::size_t maxCount);
}

template <>
struct FieldTraits<Vector2> {
    static bool Load(Vector2& v, const Json& j, FieldReader& r) { return detail::LoadFloats(j, r, &v.x, 2, 2); }
    static Json Save(Vector2 v) { return Json::array({v.x, v.y}); }
    static void Copy(Vector2 s, Vector2& t, const FieldRemap&) { t = s; }
};

template <>
struct FieldTraits<Vector3> {
    static bool Load(Vector3& v, const Json& j, FieldReader& r) { return detail::LoadFloats(j, r, &v.x, 3, 3); }
    static Json Save(Vector3 v) { return Json::array({v.x, v.y, v.z}); }
    static void Copy(Vector3 s, Vector3& t, const FieldRemap&) { t = s; }
};

template <>
struct FieldTraits<Color> {
    static bool Load(Color& v, const Json& j, FieldReader& r) {
        v.a = 1;
        return detail::LoadFloats(j, r, &v.r, 3, 4);
    }
    static Json Save(Color v) { return Json::array({v.r, v.g, v.b, v.a}); }
    static void Copy(Color s, Color& t, const FieldRemap&) { t = s; }
};

// Three numbers are Euler degrees; four are x, y, z, w.
template <>
struct FieldTraits<Quaternion> {
    static bool Load(Quaternion& v, const Json& j, FieldReader& r) {
        float f[4] = {0, 0, 0, 1};
        if (!detail::LoadFloats(j, r, f, 3, 4)) return false;
        v = j.size() == 3 ? Quaternion::Euler(f[0], f[1], f[2]) : Quaternion(f[0], f[1], f[2], f[3]).Normalized();
        return true;
    }
    static Json Save(Quaternion v) {
        Vector3 e = v.EulerAngles();
        return Json::array({e.x, e.y, e.z});
    }
    static void Copy(Quaternion s, Quaternion& t, const FieldRemap&) { t = s; }
};

template <typename T>
struct FieldTraits<std::vector<T>> {
    static bool Load(std::vector<T>& v, const Json& j, FieldReader& r) {
        if (!j.is_array()) return r.Error("expected an array, got " + JsonTypeName(j)), false;
        v.clear();
        v.resize(j.size());  // sized first: deferred references keep element addresses
        for (std::size_t i = 0; i < j.size(); ++i) {
            // Appended rather than "[" + std::to_string(i): GCC 12 at -O3 falsely warns (restrict,
            // stringop-overflow) on a literal plus a temporary string.
            std::string index("[");
            index += std::to_string(i);
            index += ']';
            r.PushField(index);
            bool ok = FieldTraits<T>::Load(v[i], j[i], r);
            r.PopField();
            if (!ok) return false;
        }
        return true;
    }
    static Json Save(const std::vector<T>& v) {
        Json out = Json::array();
        for (const T& item : v) out.push_back(FieldTraits<T>::Save(item));
        return out;
    }
    static void Copy(const std::vector<T>& s, std::vector<T>& t, const FieldRemap& remap) {
        t.resize(s.size());
        for (std::size_t i = 0; i < s.size(); ++i) FieldTraits<T>::Copy(s[i], t[i], remap);
    }
};

// A reference is the target object's path from its root, or null. A component reference picks the
// first component of that type on the object.
template <typename T>
struct FieldTraits<Ref<T>> {
    static bool Load(Ref<T>& v, const Json& j, FieldReader& r) {
        v.Reset();
        if (j.is_null()) return true;
        if (!j.is_string()) return r.Error("expected an object path or null, got " + JsonTypeName(j)), false;
        Ref<T>* slot = &v;
        r.DeferReference(j.get<std::string>(), [slot](GameObject* target) -> std::string {
            if (!target) return "no object at this path";
            if constexpr (std::is_same_v<T, GameObject>) {
                *slot = target;
            } else if constexpr (std::is_same_v<T, Transform>) {
                *slot = &target->GetTransform();
            } else {
                T* component = target->GetComponent<T>();
                if (!component) return "the object has no component of the field's type";
                *slot = component;
            }
            return {};
        });
        return true;
    }
    static Json Save(const Ref<T>& v) {
        T* target = v.Get();
        if (!target) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) return target->Path();
        else return target->GetGameObject().Path();
    }
    static void Copy(const Ref<T>& s, Ref<T>& t, const FieldRemap& remap) {
        T* target = s.Get();
        t = target ? static_cast<T*>(remap.Remap(target)) : nullptr;
    }
};

template <typename T>
struct FieldTraits<T, std::enable_if_t<detail::HasReflect<T>::value && !std::is_base_of_v<Object, T>>> {
    static bool Load(T& v, const Json& j, FieldReader& r) { return LoadFields(FieldsOf<T>(), &v, j, r); }
    static Json Save(const T& v) { return SaveFields(FieldsOf<T>(), &v); }
    static void Copy(const T& s, T& t, const FieldRemap& remap) { CopyFields(FieldsOf<T>(), &s, &t, remap); }
};

}  // namespace engine
