#pragma once
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Recycler.h"

namespace engine {

class Behaviour;
class GameObject;
class Transform;
struct Contact;      // defined by the physics layer
struct TriggerStay;  // defined by the physics layer

/// Anything attached to a game object. Engine components (bodies, sources, renderers) derive from
/// this; game scripts derive from Behaviour. Their memory is recycled, as effects come and go all game.
class Component : public Recycled {
 public:
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;

  /// A switched-off component keeps its state but takes no part in the frame.
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  /// Enabled, and its object is active in the hierarchy.
  bool isActiveAndEnabled() const;
  /// This component as a script, or nullptr: contacts and removals ask it of every component.
  virtual Behaviour* asBehaviour() { return nullptr; }

  // Lifecycle, called by the engine.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_ = nullptr;
  uint64_t order_ = 0;  // creation order, for stable dispatch
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable has run without a matching OnDisable
};

}  // namespace engine
