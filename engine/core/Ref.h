#pragma once
// Weak references that read as empty once their object is destroyed: an index into the object
// table with the generation the slot had when the reference was made.
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace engine {

class GameObject;
class Component;
class Transform;

struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live object
  bool operator==(const ObjectId&) const = default;
};

namespace detail {
/// True while the object named by `id` exists (defined by the object table).
bool IsAlive(ObjectId id);
ObjectId IdOf(const GameObject& object);
ObjectId IdOfComponentOwner(const Component& component);
ObjectId IdOfTransformOwner(const Transform& transform);
}  // namespace detail

/// A reference to a game object or one of its components. Empty when never set, or when its object
/// was destroyed; reading an empty reference gives nullptr, never a dangling pointer.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { reset(target); }
  Ref(T& target) { reset(&target); }

  void reset(T* target = nullptr) {
    ptr_ = target;
    id_ = target ? ownerId(*target) : ObjectId{};
  }
  /// The target, or nullptr once its object is gone.
  T* get() const { return ptr_ && detail::IsAlive(id_) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }
  ObjectId id() const { return id_; }

 private:
  static ObjectId ownerId(const T& target) {
    if constexpr (std::is_base_of_v<GameObject, T>) {
      return detail::IdOf(target);
    } else if constexpr (std::is_same_v<Transform, std::remove_const_t<T>>) {
      return detail::IdOfTransformOwner(target);
    } else {
      return detail::IdOfComponentOwner(target);
    }
  }
  T* ptr_ = nullptr;
  ObjectId id_{};
};

}  // namespace engine
