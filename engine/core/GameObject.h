/*
 * Holds one scene object's state and finds components on it and around it. addComponent() builds a
 * component, works out at compile time which hooks its type has, and passes both to attach(),
 * which stores the component and tells the world. Lookups scan the component list in its order and
 * walk the transform tree for children or parents. The object owns its components, while the world
 * is a plain pointer that must stay valid as long as the object is used.
 */
#pragma once
// An object in a scene: name, tag, layer, active flag, a transform and its components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentCast.h"
#include "engine/core/Recycler.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class World;

/// Recycled memory, as bullets and effects are made and removed all game.
class GameObject : public Recycled {
 public:
  GameObject(World& world, std::string name, ObjectId id);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  /// Tags are exact, case-sensitive strings; a new object is "Untagged".
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag);
  // Takes a view, so comparing with a literal builds no temporary string.
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  /// Layer 0 to 31.
  int layer() const { return layer_; }
  void setLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return *world_; }
  ObjectId id() const { return id_; }
  /// False from the moment its removal was asked for.
  bool pendingRemoval() const { return pendingRemoval_; }

  template <class T, class... Args>
  T& addComponent(Args&&... args);
  // The first match in list order, or nullptr; attach() appends, so of two matches the one added
  // earlier is found.
  template <class T>
  T* getComponent() const;
  /// This object or the nearest below it (depth first, in child order).
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  /// This object or the nearest above it.
  template <class T>
  T* getComponentInParent() const;
  const RecycledVector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class Transform;
  void attach(std::unique_ptr<Component> component, Behaviour* behaviour, unsigned hooks);

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  ObjectId id_;
  int layer_ = 0;
  bool activeSelf_ = true;
  // The flag that child searches and isActiveAndEnabled() test; setActive() itself writes only
  // activeSelf_ and then notifies the world.
  bool activeInHierarchy_ = true;
  bool pendingRemoval_ = false;
  bool keptAcrossLoads_ = false;
  bool doomed_ = false;  // in the removal being carried out
  // Declared before components_, so it is destroyed after them: a component's destructor can still
  // reach the transform.
  Transform transform_;
  RecycledVector<std::unique_ptr<Component>> components_;
};

namespace detail {
// Separate bits, so that one number carries any mix: a behaviour with a start and a frame hook,
// and no other, gives 1 | 2 = 3.
enum Hook : unsigned { kStartHook = 1, kFrameHook = 2, kPhysicsHook = 4, kLateHook = 8 };
template <class T>
constexpr unsigned HooksOf() {
  if constexpr (std::is_base_of_v<Behaviour, T>) {
    return (kHasStart<T> ? kStartHook : 0u) | (kHasFrame<T> ? kFrameHook : 0u) |
           (kHasPhysicsStep<T> ? kPhysicsHook : 0u) | (kHasLateFrame<T> ? kLateHook : 0u);
  } else {
    return 0u;
  }
}
}  // namespace detail

template <class T, class... Args>
T& GameObject::addComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
  auto owned = std::make_unique<T>(std::forward<Args>(args)...);
  // Taken before the move; the component stays at the same heap address when its ownership passes
  // to the list.
  T& ref = *owned;
  Behaviour* behaviour = nullptr;
  // Stays null for a component that is not a Behaviour, whose hook mask is 0 as well.
  if constexpr (std::is_base_of_v<Behaviour, T>) behaviour = &ref;
  attach(std::move(owned), behaviour, detail::HooksOf<T>());
  return ref;
}

template <class T>
T* GameObject::getComponent() const {
  for (const auto& c : components_) {
    if (auto* t = ComponentCast<T>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
  // An inactive object ends the search of its whole branch, so its children are not visited
  // either.
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = getComponent<T>()) return t;
  for (size_t i = 0; i < transform_.childCount(); ++i) {
    if (T* t = transform_.child(i).gameObject().getComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

// Appends to `out` without clearing it, so a caller that reuses the vector must empty it first.
template <class T>
void GameObject::getComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (const auto& c : components_) {
    if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
  }
  for (size_t i = 0; i < transform_.childCount(); ++i) {
    transform_.child(i).gameObject().getComponentsInChildren<T>(out, includeInactive);
  }
}

template <class T>
T* GameObject::getComponentInParent() const {
  // Begins with this object's own transform and, unlike the child searches, ignores the active
  // flags.
  for (const Transform* t = &transform_; t; t = t->parent()) {
    if (T* c = t->gameObject().getComponent<T>()) return c;
  }
  return nullptr;
}

}  // namespace engine
