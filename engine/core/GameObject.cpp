/*
 * Changes an object's own state and reports to its world the changes that the world follows. The
 * setters for the tag, the active flag and a component's enabled flag return early when the value
 * is the same, so the world hears only of real changes.
 */
#include "engine/core/GameObject.h"

#include <cassert>

#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name, ObjectId id)
    : world_(&world), name_(std::move(name)), id_(id), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::setTag(std::string tag) {
  if (tag == tag_) return;
  // Called while the object still carries the old tag; onTagged() follows once the new one is in
  // place.
  world_->onRetagging(*this);
  tag_ = std::move(tag);
  world_->onTagged(*this);
}

void GameObject::setLayer(int layer) {
  assert(layer >= 0 && layer < 32);
  layer_ = layer & 31;
}

void GameObject::setActive(bool active) {
  if (active == activeSelf_) return;
  activeSelf_ = active;
  world_->onActiveChanged(*this);
}

void GameObject::attach(std::unique_ptr<Component> component, Behaviour* behaviour, unsigned hooks) {
  Component& c = *component;
  // The owner must be set before the world hears of the component, since transform() and
  // setEnabled() go through it.
  c.owner_ = this;
  components_.push_back(std::move(component));
  world_->onAttached(*this, c, behaviour, hooks);
}

Transform& Component::transform() const { return owner_->transform(); }

void Component::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  owner_->world().onEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }

}  // namespace engine
