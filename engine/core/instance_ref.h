// A static handle that each world keeps its own value of: a scene's single instance of a kind (a
// manager's `Instance`). The variable holds the current world's value; when another world becomes
// current (World::Scope, a new world, the end of the current one) the values of the world that stops
// being current are put aside in it and those of the one that starts are brought back. Two worlds in
// one process thus each have their own managers, and reading one costs what reading a Ref costs.
//
//   static inline engine::InstanceRef<GameManager> Instance;   // in place of a static Ref
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/object.h"

namespace engine {

namespace detail {

struct RawHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
};

// Every InstanceRef of the program, by the order they were made: a world keeps one RawHandle for each.
struct PerWorldHandle {
    void* variable;
    RawHandle (*read)(const void* variable);
    void (*write)(void* variable, RawHandle value);
};
void KeepPerWorld(PerWorldHandle handle);

}  // namespace detail

template <typename T>
class InstanceRef : public Ref<T> {
public:
    InstanceRef() {
        detail::KeepPerWorld({this, [](const void* variable) {
                                  const auto& ref = *static_cast<const InstanceRef*>(variable);
                                  return detail::RawHandle{ref.RawIndex(), ref.RawGeneration()};
                              },
                              [](void* variable, detail::RawHandle value) {
                                  static_cast<Ref<T>&>(*static_cast<InstanceRef*>(variable)) =
                                      Ref<T>::FromRaw(value.index, value.generation);
                              }});
    }
    // Only statics: the program's list keeps each one's address for good.
    InstanceRef(const InstanceRef&) = delete;
    InstanceRef& operator=(const InstanceRef&) = delete;

    InstanceRef& operator=(const Ref<T>& value) {
        Ref<T>::operator=(value);
        return *this;
    }
    InstanceRef& operator=(const T* target) { return *this = Ref<T>(target); }
    InstanceRef& operator=(std::nullptr_t) { return *this = Ref<T>(); }
};

}  // namespace engine
