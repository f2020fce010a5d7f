#pragma once
// Inside the physics layer only: one Bullet collision object and the colliders that make its shape.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Recycler.h"
#include "engine/physics/RigidBody.h"

namespace engine {

class Collider;
class GameObject;
class WheelCollider;

namespace detail {

enum class BodyKind {
  Dynamic,  // carries a RigidBody (simulated or kinematic)
  Static,   // the solid static colliders under one root object and on one layer
  Trigger,  // one trigger volume, moving with the body above it if there is one
};

struct Child {
  Collider* collider = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleMesh> mesh;  // the triangles a mesh shape refers to
};

// Recycled, as a body is made and removed with every bullet.
struct Body : Recycled {
  BodyKind kind = BodyKind::Static;
  GameObject* owner = nullptr;  // the rigid body's, the volume's or the static group's root object
  RigidBody* rigid = nullptr;
  Body* parent = nullptr;  // for a trigger: the body it belongs to and moves with
  int layer = 0;
  // For a static group: the square of the ground its colliders stand in; none for a body of one mesh
  // or one wide box.
  std::optional<int64_t> region;
  bool simulated = false;  // a dynamic, non-kinematic body
  bool inWorld = false;
  bool massDirty = true;
  bool single = false;  // Bullet sees the only child's shape, not the compound
  std::unique_ptr<btCompoundShape> compound = std::make_unique<btCompoundShape>(true, 0);
  RecycledVector<Child> children;  // in the compound's child order
  std::unique_ptr<btRigidBody> object;
  RecycledVector<WheelCollider*> wheels;
  Pose previous;  // object pose before and after the last step, for drawing
  Pose current;
  Vec3 syncedPosition{0.0f};  // the object pose the body last agreed on
  Quat syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

inline Body* BodyOf(const btCollisionObject* object) {
  return object ? static_cast<Body*>(object->getUserPointer()) : nullptr;
}

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

}  // namespace detail
}  // namespace engine
