// What a component's header needs to declare its fields: the Fields list it fills in a static
// Reflect(Fields<T>&), defined in the component's .cpp next to its other members, and the names of an
// enum's values. The declarations' machinery, which reads and writes JSON, is engine/core/fields.h, for
// the .cpp files that define Reflect and for the loader.
#pragma once

#include <span>

namespace engine {

template <typename T>
class Fields;

// Optional names for an enum's values, in value order from 0.
template <typename E>
struct EnumNames {
    static std::span<const char* const> Get() { return {}; }
};

}  // namespace engine
