#pragma once
// Placement in the world: local position, rotation and scale under an optional parent.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Recycler.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void setLocalPosition(Vec3 p);
  void setLocalRotation(Quat r);
  void setLocalScale(Vec3 s);

  Vec3 position() const;
  Quat rotation() const;
  void setPosition(Vec3 p);
  void setRotation(Quat r);
  void setPositionAndRotation(Vec3 p, Quat r);
  /// Yaw, pitch and roll in degrees, each in [0, 360).
  Vec3 eulerAngles() const { return ToEuler(rotation()); }

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }

  Transform* parent() const { return parent_; }
  /// Reparents; with `keepWorld` the world placement stays, otherwise the local one does.
  void setParent(Transform* parent, bool keepWorld = true);
  size_t childCount() const { return children_.size(); }
  Transform& child(size_t index) const { return *children_.at(index); }
  /// The first direct child with this name, or nullptr.
  Transform* find(std::string_view name) const;
  /// Moves every child to the root, keeping its world placement.
  void detachChildren();
  Transform& root();

  Mat4 localToWorld() const;
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;
  Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
  Vec3 inverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }

  /// Counts every change of this transform's own local placement.
  uint32_t version() const { return version_; }
  /// Counts every change of the hierarchy below this transform's own placement: a descendant's
  /// local placement, or a new parent for this transform or a descendant. What is cached about a
  /// whole hierarchy knows from it when to be made again.
  uint32_t belowVersion() const { return belowVersion_; }

 private:
  friend class World;
  void changed();
  void markBelowChanged();
  GameObject* owner_;
  Transform* parent_ = nullptr;
  RecycledVector<Transform*> children_;
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale_{1.0f};
  uint32_t version_ = 0;
  uint32_t belowVersion_ = 0;
};

}  // namespace engine
