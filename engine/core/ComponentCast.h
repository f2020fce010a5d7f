#pragma once
// Casting a component to what it may be, answered from a table per target type instead of a
// dynamic_cast: objects are searched for their components every frame, and the run-time type
// walk with its name comparisons was a tenth of a headless frame.
#include <cstddef>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

/// `c` as a T (a base, a derived class or an interface it also implements), or nullptr.
template <class T>
T* ComponentCast(Component* c) {
  if (!c) return nullptr;
  if constexpr (std::is_same_v<T, Behaviour>) return c->asBehaviour();
  // For one most-derived type the place of T inside it never changes, so one dynamic_cast per
  // type tells every later cast. Equal type_info addresses mean the same type; a type seen under
  // a second address only costs a second entry.
  struct Known {
    const std::type_info* type;
    std::ptrdiff_t offset;
    bool isA;
  };
  // Never freed, so a cast during the process's teardown still finds its table.
  static auto& known = *new std::vector<Known>();
  const std::type_info* type = &typeid(*c);
  char* base = reinterpret_cast<char*>(c);
  for (const Known& k : known) {
    if (k.type == type) return k.isA ? reinterpret_cast<T*>(base + k.offset) : nullptr;
  }
  T* t = dynamic_cast<T*>(c);
  known.push_back({type, t ? reinterpret_cast<char*>(t) - base : 0, t != nullptr});
  return t;
}

}  // namespace engine
