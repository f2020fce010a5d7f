#pragma once
// Solid shapes and trigger volumes. Colliders on an object and its children join the nearest
// RigidBody above them into one body; colliders with no RigidBody above are static.
#include "engine/core/Component.h"

namespace engine {

class RigidBody;
namespace detail {
struct Body;
}

class Collider : public Component {
 public:
  enum class Shape { Box, Sphere, Capsule, Mesh };
  ~Collider() override;

  Shape shape() const { return shape_; }
  /// A trigger reports overlaps instead of pushing back; ray casts do not see it.
  bool isTrigger() const { return trigger_; }
  void setTrigger(bool on);
  /// Offset of the shape in the object's local space.
  Vec3 center() const { return center_; }
  void setCenter(Vec3 center);
  /// The body this collider is part of, or nullptr for a static collider.
  RigidBody* attachedRigidBody() const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  explicit Collider(Shape shape) : shape_(shape) {}
  /// Rebuilds the shape after a change of its dimensions.
  void reshape();

 private:
  friend class PhysicsWorld;
  Shape shape_;
  Vec3 center_{0.0f};
  bool trigger_ = false;
  detail::Body* body_ = nullptr;  // the body holding this collider while registered
  int slot_ = -1;                 // its place in that body's shape
  bool switchedOn_ = false;       // between OnEnable and OnDisable
};

class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider(Shape::Box) {}
  /// Full edge lengths in the object's local space.
  Vec3 size() const { return size_; }
  void setSize(Vec3 size);

 private:
  Vec3 size_{1.0f};
};

class SphereCollider : public Collider {
 public:
  SphereCollider() : Collider(Shape::Sphere) {}
  float radius() const { return radius_; }
  void setRadius(float radius);

 private:
  float radius_ = 0.5f;
};

/// A capsule along the object's local y axis; `height` includes both caps.
class CapsuleCollider : public Collider {
 public:
  CapsuleCollider() : Collider(Shape::Capsule) {}
  float radius() const { return radius_; }
  float height() const { return height_; }
  void setRadius(float radius);
  void setHeight(float height);

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
};

}  // namespace engine
