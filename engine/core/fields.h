// Field declarations: each component type (and each nested data record) lists its fields once in a
// static Reflect(Fields<T>&). That one list drives scene-file loading, template copies and debug dumps.
// The header declares it with engine/core/fields_fwd.h; the .cpp defines it with this file:
//
//   void ForwardsMovement::Reflect(engine::Fields<ForwardsMovement>& fields) {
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
//
// This header needs JSON only by name: the traits read values through a JsonView (a parsed document's
// handle) and pass written ones by reference to the writers in fields.cpp, so a file that declares fields
// does not compile the JSON library.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/fields_fwd.h"
#include "engine/core/game_object.h"
#include "engine/core/json_doc.h"
#include "engine/core/json_fwd.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

// Reading fields from a scene file. References are bound after every object exists.
class FieldReader {
public:
    virtual ~FieldReader() = default;
    // Records an error for the field being read (the reader knows file, object and field).
    virtual void Error(std::string message) = 0;
    // Once every object exists, `bind(slot, object)` receives the object at `path` (nullptr if there is
    // none) and returns an error text or "". `path` lies in the document being read, which outlives the
    // binding.
    using BindReference = std::string (*)(void* slot, GameObject* target);
    virtual void DeferReference(std::string_view path, void* slot, BindReference bind) = 0;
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

template <typename T, typename = void>
struct FieldTraits;

// The values a number field may take, both ends included.
template <typename N>
struct FieldRange {
    N min;
    N max;
};

namespace detail {
// "expected 0..10000, got 2000000000"
std::string OutOfRange(double min, double max, JsonView value);

template <typename T, typename M>
struct MemberOps;

template <typename T, typename = void>
struct HasReflect : std::false_type {};
template <typename T>
struct HasReflect<T, std::void_t<decltype(T::Reflect(std::declval<Fields<T>&>()))>> : std::true_type {};
}  // namespace detail

// One field: its name and three operations on it. The operations are plain functions of the owner's and
// the member's types, handed the field (which holds the member pointer and, for a number, its range), so
// the fields of one type that share a member type share one copy of each.
struct FieldInfo {
    std::string name;

    bool load(void* owner, JsonView value, FieldReader& reader) const { return _load(*this, owner, value, reader); }
    void save(const void* owner, Json& out) const { _save(*this, owner, out); }
    void copy(const void* source, void* target, const FieldRemap& remap) const { _copy(*this, source, target, remap); }

private:
    template <typename>
    friend class Fields;
    template <typename, typename>
    friend struct detail::MemberOps;

    bool (*_load)(const FieldInfo&, void*, JsonView, FieldReader&) = nullptr;
    void (*_save)(const FieldInfo&, const void*, Json&) = nullptr;
    void (*_copy)(const FieldInfo&, const void*, void*, const FieldRemap&) = nullptr;
    // A pointer to a data member is an offset: its bytes, read back by the type that wrote them.
    alignas(std::ptrdiff_t) unsigned char _member[sizeof(std::ptrdiff_t)] = {};
    // The values a ranged number field may take (exact in a double for every supported number type).
    double _min = 0, _max = 0;
};

namespace detail {
template <typename T, typename M>
struct MemberOps {
    using Member = M T::*;
    static_assert(sizeof(Member) == sizeof(FieldInfo::_member));

    static void Store(FieldInfo& f, Member member) { std::memcpy(f._member, &member, sizeof member); }
    static Member Of(const FieldInfo& f) {
        Member member;
        std::memcpy(&member, f._member, sizeof member);
        return member;
    }
    static bool Load(const FieldInfo& f, void* owner, JsonView value, FieldReader& reader) {
        return FieldTraits<M>::Load(static_cast<T*>(owner)->*Of(f), value, reader);
    }
    static bool LoadInRange(const FieldInfo& f, void* owner, JsonView value, FieldReader& reader) {
        M loaded{};
        if (!FieldTraits<M>::Load(loaded, value, reader)) return false;
        if (!(loaded >= static_cast<M>(f._min) && loaded <= static_cast<M>(f._max))) {
            reader.Error(OutOfRange(f._min, f._max, value));
            return false;
        }
        static_cast<T*>(owner)->*Of(f) = loaded;
        return true;
    }
    static void Save(const FieldInfo& f, const void* owner, Json& out) {
        FieldTraits<M>::Save(static_cast<const T*>(owner)->*Of(f), out);
    }
    static void Copy(const FieldInfo& f, const void* source, void* target, const FieldRemap& remap) {
        FieldTraits<M>::Copy(static_cast<const T*>(source)->*Of(f), static_cast<T*>(target)->*Of(f), remap);
    }
};
}  // namespace detail

template <typename T>
class Fields {
public:
    template <typename M, typename Base>
    Fields& Add(std::string name, M Base::*member) {
        static_assert(std::is_base_of_v<Base, T>);
        using Ops = detail::MemberOps<T, M>;
        FieldInfo info;
        info.name = std::move(name);
        Ops::Store(info, static_cast<M T::*>(member));
        info._load = &Ops::Load;
        info._save = &Ops::Save;
        info._copy = &Ops::Copy;
        _list.push_back(std::move(info));
        return *this;
    }
    // A number field whose loaded value must lie in `range`: a count that sizes a buffer, say, so that a
    // file cannot ask for two billion of something.
    template <typename M, typename Base>
    Fields& Add(std::string name, M Base::*member, FieldRange<M> range) {
        static_assert(std::is_arithmetic_v<M> && sizeof(M) <= 4, "a range is kept exactly in a double");
        Add(std::move(name), member);
        FieldInfo& info = _list.back();
        info._load = &detail::MemberOps<T, M>::LoadInRange;
        info._min = static_cast<double>(range.min);
        info._max = static_cast<double>(range.max);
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
bool LoadFields(const std::vector<FieldInfo>& fields, void* owner, JsonView object, FieldReader& reader);
// The same, passing over the keys in `skipped` (ones the caller has read itself).
bool LoadFields(const std::vector<FieldInfo>& fields, void* owner, JsonView object, FieldReader& reader,
                std::initializer_list<std::string_view> skipped);
// From a value the JSON library holds (a copy is read).
bool LoadFields(const std::vector<FieldInfo>& fields, void* owner, const Json& object, FieldReader& reader);
// Writes a record as a JSON object into `out`; the second form returns it (its caller includes the JSON library).
void SaveFields(const std::vector<FieldInfo>& fields, const void* owner, Json& out);
Json SaveFields(const std::vector<FieldInfo>& fields, const void* owner);
void CopyFields(const std::vector<FieldInfo>& fields, const void* source, void* target, const FieldRemap& remap);
std::string JsonTypeName(const Json& value);
std::string JsonTypeName(JsonView value);

// ---- traits per member type: Load reports its error to the reader and returns false; Save writes `out`.

#define HOOPSTACK_PLAIN_FIELD(Type, Param)                                  \
    template <>                                                             \
    struct FieldTraits<Type> {                                              \
        static bool Load(Type& v, JsonView j, FieldReader& r);              \
        static void Save(Param v, Json& out);                               \
        static void Copy(Param s, Type& t, const FieldRemap&) { t = s; }    \
    };
HOOPSTACK_PLAIN_FIELD(bool, bool)
HOOPSTACK_PLAIN_FIELD(int, int)
HOOPSTACK_PLAIN_FIELD(float, float)
HOOPSTACK_PLAIN_FIELD(std::string, const std::string&)
HOOPSTACK_PLAIN_FIELD(Vector2, Vector2)
HOOPSTACK_PLAIN_FIELD(Vector3, Vector3)
HOOPSTACK_PLAIN_FIELD(Color, Color)  // three numbers (alpha 1) or four
HOOPSTACK_PLAIN_FIELD(Quaternion, Quaternion)  // three numbers are Euler degrees; four are x, y, z, w
#undef HOOPSTACK_PLAIN_FIELD

namespace detail {
// The JSON operations the templated traits below need, out of line.
bool LoadEnum(int& value, std::span<const char* const> names, JsonView j, FieldReader& r);
void SaveEnum(int value, std::span<const char* const> names, Json& out);
// False, with the error reported, unless `j` is an array; then its size.
bool ArraySize(JsonView j, FieldReader& r, std::size_t& size);
void MakeArray(Json& out);
Json& AppendItem(Json& array);
// A reference: false (reported) unless `j` is a path or null; `isNull` tells which.
bool ReadPath(JsonView j, FieldReader& r, std::string_view& path, bool& isNull);
void SavePath(const std::string* path, Json& out);  // nullptr writes null
}  // namespace detail

template <typename E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Load(E& v, JsonView j, FieldReader& r) {
        int value = 0;
        if (!detail::LoadEnum(value, EnumNames<E>::Get(), j, r)) return false;
        v = static_cast<E>(value);
        return true;
    }
    static void Save(E v, Json& out) { detail::SaveEnum(static_cast<int>(v), EnumNames<E>::Get(), out); }
    static void Copy(E s, E& t, const FieldRemap&) { t = s; }
};

template <typename T>
struct FieldTraits<std::vector<T>> {
    static bool Load(std::vector<T>& v, JsonView j, FieldReader& r) {
        std::size_t size = 0;
        if (!detail::ArraySize(j, r, size)) return false;
        v.clear();
        v.resize(size);  // sized first: deferred references keep element addresses
        for (std::size_t i = 0; i < size; ++i) {
            char index[24] = "[";
            char* end = std::to_chars(index + 1, index + sizeof index - 1, i).ptr;
            *end++ = ']';
            r.PushField(std::string_view(index, static_cast<std::size_t>(end - index)));
            bool ok = FieldTraits<T>::Load(v[i], j.Item(i), r);
            r.PopField();
            if (!ok) return false;
        }
        return true;
    }
    static void Save(const std::vector<T>& v, Json& out) {
        detail::MakeArray(out);
        for (const T& item : v) FieldTraits<T>::Save(item, detail::AppendItem(out));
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
    static bool Load(Ref<T>& v, JsonView j, FieldReader& r) {
        v.Reset();
        std::string_view path;
        bool isNull = false;
        if (!detail::ReadPath(j, r, path, isNull)) return false;
        if (isNull) return true;
        r.DeferReference(path, &v, &Bind);
        return true;
    }
    static std::string Bind(void* slot, GameObject* target) {
        if (!target) return "no object at this path";
        Ref<T>& ref = *static_cast<Ref<T>*>(slot);
        if constexpr (std::is_same_v<T, GameObject>) {
            ref = target;
        } else if constexpr (std::is_same_v<T, Transform>) {
            ref = &target->GetTransform();
        } else {
            T* component = target->GetComponent<T>();
            if (!component) return "the object has no component of the field's type";
            ref = component;
        }
        return {};
    }
    static void Save(const Ref<T>& v, Json& out) {
        T* target = v.Get();
        if (!target) return detail::SavePath(nullptr, out);
        std::string path;
        if constexpr (std::is_same_v<T, GameObject>) path = target->Path();
        else path = target->GetGameObject().Path();
        detail::SavePath(&path, out);
    }
    static void Copy(const Ref<T>& s, Ref<T>& t, const FieldRemap& remap) {
        T* target = s.Get();
        t = target ? static_cast<T*>(remap.Remap(target)) : nullptr;
    }
};

template <typename T>
struct FieldTraits<T, std::enable_if_t<detail::HasReflect<T>::value && !std::is_base_of_v<Object, T>>> {
    static bool Load(T& v, JsonView j, FieldReader& r) { return LoadFields(FieldsOf<T>(), &v, j, r); }
    static void Save(const T& v, Json& out) { SaveFields(FieldsOf<T>(), &v, out); }
    static void Copy(const T& s, T& t, const FieldRemap& remap) { CopyFields(FieldsOf<T>(), &s, &t, remap); }
};

}  // namespace engine
