/*
 * Turns collider components into Bullet shapes and keeps the physics world informed of them.
 * Enabling and disabling registers and removes a collider, and the setters store their value and
 * then go through reshape(), which reaches the world only while the collider is switched on.
 * MakeShape reads the stored dimensions and applies the object's accumulated scale, so the setters
 * keep unscaled values.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine {

namespace {
constexpr float kSmallest = 0.001f;  // shapes never shrink to nothing

// Zero, negative, infinite and NaN values all give the fallback.
float Positive(float v, float fallback) { return std::isfinite(v) && v > 0.0f ? v : fallback; }

// The Bullet shape refers to the triangle mesh without owning it, so the caller must keep `mesh`
// alive as long as the shape. Both are null when no usable triangle remains.
std::unique_ptr<btCollisionShape> MakeMesh(const MeshCollider& c, Vec3 scale, std::unique_ptr<btTriangleMesh>& mesh) {
  const auto& v = c.vertices();
  const auto& idx = c.indices();
  mesh = std::make_unique<btTriangleMesh>();
  // Leftover indices are ignored: 7 of them make two triangles.
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size()) continue;
    mesh->addTriangle(detail::ToBt(v[idx[i]] * scale), detail::ToBt(v[idx[i + 1]] * scale),
                      detail::ToBt(v[idx[i + 2]] * scale));
  }
  if (mesh->getNumTriangles() == 0) {
    mesh.reset();
    return nullptr;
  }
  return std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
}
}  // namespace

// Multiplies absolute scales up the parent chain and ignores rotation: (1, -3, 1) under a parent
// of (2, 1, 1) gives (2, 3, 1).
Vec3 LossyScale(const Transform& t) {
  Vec3 s = glm::abs(t.localScale());
  return t.parent() ? s * LossyScale(*t.parent()) : s;
}

std::unique_ptr<btCollisionShape> MakeShape(const Collider& collider, std::unique_ptr<btTriangleMesh>& mesh) {
  Vec3 scale = LossyScale(collider.transform());
  float widest = std::max({scale.x, scale.y, scale.z});
  switch (collider.shape()) {
    case Collider::Shape::Box: {
      // Bullet takes half extents: an edge of 2 at scale 3 becomes 3.
      Vec3 half = glm::max(static_cast<const BoxCollider&>(collider).size() * scale * 0.5f, Vec3(kSmallest));
      return std::make_unique<btBoxShape>(detail::ToBt(half));
    }
    case Collider::Shape::Sphere:
      return std::make_unique<btSphereShape>(
          std::max(static_cast<const SphereCollider&>(collider).radius() * widest, kSmallest));
    case Collider::Shape::Capsule: {
      const auto& c = static_cast<const CapsuleCollider&>(collider);
      float r = std::max(c.radius() * std::max(scale.x, scale.z), kSmallest);
      // Bullet wants the length between the cap centres: height 2 with radius 0.5 gives 1. A
      // height below the diameter gives 0, which leaves a sphere.
      float straight = std::max(c.height() * scale.y - 2.0f * r, 0.0f);
      return std::make_unique<btCapsuleShape>(r, straight);
    }
    case Collider::Shape::Mesh: return MakeMesh(static_cast<const MeshCollider&>(collider), scale, mesh);
  }
  return nullptr;
}

Collider::~Collider() = default;

void Collider::OnEnable() {
  switchedOn_ = true;
  if (PhysicsWorld* w = PhysicsWorld::find()) w->add(*this);
}

void Collider::OnDisable() {
  switchedOn_ = false;
  if (PhysicsWorld* w = PhysicsWorld::find()) w->remove(*this);
}

// While switched off, a new value is only stored; OnEnable hands the collider to the world later.
void Collider::reshape() {
  if (!switchedOn_) return;
  if (PhysicsWorld* w = PhysicsWorld::find()) w->reshape(*this);
}

void Collider::setTrigger(bool on) {
  if (on == trigger_) return;
  trigger_ = on;
  reshape();
}

void Collider::setCenter(Vec3 center) {
  center_ = center;
  reshape();
}

// A trigger has a body of its own, so its rigid body is found through the parent, if there is one.
RigidBody* Collider::attachedRigidBody() const {
  if (!body_) return nullptr;
  if (body_->kind == detail::BodyKind::Trigger) return body_->parent ? body_->parent->rigid : nullptr;
  return body_->rigid;
}

// Unlike a radius, a zero edge is kept here; MakeShape raises it to the minimum.
void BoxCollider::setSize(Vec3 size) {
  size_ = glm::abs(size);
  reshape();
}

void SphereCollider::setRadius(float radius) {
  radius_ = Positive(radius, 0.5f);
  reshape();
}

void CapsuleCollider::setRadius(float radius) {
  radius_ = Positive(radius, 0.5f);
  reshape();
}

void CapsuleCollider::setHeight(float height) {
  height_ = Positive(height, 2.0f);
  reshape();
}

// Indices are stored unchecked; MakeMesh skips triangles that point past the vertices.
void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  reshape();
}

}  // namespace engine
