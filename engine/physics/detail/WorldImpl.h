#pragma once
// Inside the physics layer only: the Bullet world and the bookkeeping shared by its source files.
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>

#include <array>
#include <string>
#include <vector>

#include "engine/core/Scratch.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/Body.h"
#include "engine/physics/detail/DynamicsWorld.h"

namespace engine::detail {

/// Decides which pairs of collision objects Bullet looks at: the layer matrix, and the trigger rules.
struct PairFilter : btOverlapFilterCallback {
  const std::array<uint32_t, PhysicsWorld::kLayerCount>* matrix = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

bool PairAllowed(const Body& a, const Body& b, const std::array<uint32_t, PhysicsWorld::kLayerCount>& matrix);

/// One end of a touch: the object told about it, and the collider that touched.
struct Side {
  GameObject* object = nullptr;
  Collider* collider = nullptr;
  RigidBody* body = nullptr;
};

struct Touch {
  uint64_t key;  // the pair of objects, lower creation order first
  uint32_t order;
  Side a, b;
  ContactPoint point;  // normal from a toward b
};

struct Stay {
  uint64_t key;
  uint32_t order;
  Side volume, other;
};

struct ContactReport {
  GameObject* target;
  Contact contact;
  uint32_t firstPoint, pointCount;
};

/// The reports of one step, kept between steps so steady play allocates nothing, and sized up front
/// for a crowded chase so that a new peak late in a game does not reach the heap either.
struct ReportBuffers {
  static constexpr size_t kPairs = 256;          // pairs of objects touching or overlapping
  static constexpr size_t kPoints = 4 * kPairs;  // a manifold holds at most four points
  ReportBuffers() {
    touches.reserve(kPoints);
    stays.reserve(kPairs);
    touching.reserve(kPairs);
    wasTouching.reserve(kPairs);
    points.reserve(2 * kPoints);  // each side's view of a point
    reports.reserve(2 * kPairs);
  }
  std::vector<Touch> touches;
  std::vector<Stay> stays;
  std::vector<uint64_t> touching, wasTouching;
  std::vector<ContactPoint> points;
  std::vector<ContactReport> reports;
  std::vector<std::string> tags;
};

Side SideOf(const Body& body, int childIndex);

}  // namespace engine::detail

namespace engine {

struct PhysicsWorld::Impl {
  Impl();
  ~Impl();

  btDefaultCollisionConfiguration config;
  // Bullet's own sphere-box test, which its default configuration leaves to the general convex one
  // at twenty times the cost: bullets and the target finder meet boxes every step.
  btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  detail::DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  detail::PairFilter filter;
  std::array<uint32_t, kLayerCount> matrix;
  Vec3 gravity{0.0f, -9.81f, 0.0f};

  // In registration order, so every pass over them is the same run after run.
  std::vector<std::unique_ptr<detail::Body>> bodies;
  std::vector<detail::Body*> dynamics;
  std::vector<detail::Body*> movingTriggers;
  detail::ReportBuffers buffers;
  // The colliders and wheels that move to another body when one is added or removed.
  Scratch<Collider*> movingColliders;
  Scratch<WheelCollider*> movingWheels;

  detail::Body& makeBody(detail::BodyKind kind, GameObject& owner);
  void destroyBody(detail::Body& body);
  void insert(detail::Body& body);
  void withdraw(detail::Body& body);
  void addChild(detail::Body& body, Collider& collider);
  void removeChild(detail::Body& body, Collider& collider);
  void configure(detail::Body& body);
  void chooseShape(detail::Body& body);
  detail::Body& staticGroupFor(Collider& collider);
  /// The nearest registered body at or above this object, or nullptr.
  static detail::Body* nearestBody(const GameObject& object);

  void syncIn();
  void simulateWheels(float dt);
  void syncOut();
  void collectContacts();
  void dispatchContacts();
  void collectStays();
  void dispatchStays();
};

btTransform FrameOf(const detail::Body& body);
/// Where Bullet holds a static body or a volume: its frame, or its single shape's place in the world.
btTransform PlacementOf(const detail::Body& body);
/// The product of the scales from the object up to its root.
Vec3 LossyScale(const Transform& t);
std::unique_ptr<btCollisionShape> MakeShape(const Collider& collider, std::unique_ptr<btTriangleMesh>& mesh);

}  // namespace engine
