/*
 * Stores each placement relative to its parent and works out world values on demand by walking up
 * the parent chain, so moving a parent needs no update of its children. Every setter ends in
 * changed(), which raises this transform's version and the below-version of each ancestor.
 * Reparenting also reports to the World, because a new parent can switch the object on or off.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

void Transform::setLocalPosition(Vec3 p) {
  localPosition_ = p;
  changed();
}
void Transform::setLocalRotation(Quat r) {
  localRotation_ = glm::normalize(r);
  changed();
}
void Transform::setLocalScale(Vec3 s) {
  localScale_ = s;
  changed();
}

void Transform::changed() {
  ++version_;
  if (parent_) parent_->markBelowChanged();
}

void Transform::markBelowChanged() {
  for (Transform* t = this; t; t = t->parent_) ++t->belowVersion_;
}

Vec3 Transform::position() const { return parent_ ? parent_->transformPoint(localPosition_) : localPosition_; }

Quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::setPosition(Vec3 p) { setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p); }

void Transform::setRotation(Quat r) { setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * r : r); }

void Transform::setPositionAndRotation(Vec3 p, Quat r) {
  setPosition(p);
  setRotation(r);
}

void Transform::setParent(Transform* parent, bool keepWorld) {
  if (parent == parent_ || parent == this) return;
  // Read before the parent changes, as the same local values mean another place afterwards. Only
  // position and rotation are kept; the local scale stays as it is.
  Vec3 worldPos = position();
  Quat worldRot = rotation();
  if (parent_) {
    parent_->markBelowChanged();
    std::erase(parent_->children_, this);
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorld) {
    setPosition(worldPos);
    setRotation(worldRot);
  } else {
    changed();
  }
  markBelowChanged();
  owner_->world().onReparented(*owner_);
}

Transform* Transform::find(std::string_view name) const {
  for (Transform* c : children_) {
    if (c->gameObject().name() == name) return c;
  }
  return nullptr;
}

// Each setParent call takes the child out of children_, so the loop ends by itself.
void Transform::detachChildren() {
  while (!children_.empty()) children_.back()->setParent(nullptr, true);
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

Mat4 Transform::localToWorld() const {
  Mat4 local =
      glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) * glm::scale(Mat4(1.0f), localScale_);
  return parent_ ? parent_->localToWorld() * local : local;
}

Vec3 Transform::transformPoint(Vec3 local) const {
  Vec3 p = localPosition_ + localRotation_ * (localScale_ * local);
  return parent_ ? parent_->transformPoint(p) : p;
}

// Undoes transformPoint, outermost parent first: with position x 5, scale 2 and no rotation, local
// x 1 becomes 7, and 7 comes back as (7 - 5) / 2 = 1.
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
  Vec3 p = parent_ ? parent_->inverseTransformPoint(world) : world;
  return (glm::inverse(localRotation_) * (p - localPosition_)) / localScale_;
}

}  // namespace engine
