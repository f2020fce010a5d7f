#pragma once
// The physics layer of an engine: steps the bodies, keeps them in step with their transforms,
// reports first contacts and trigger stays, and answers ray casts.
#include <cstdint>
#include <limits>
#include <memory>

#include "engine/core/System.h"
#include "engine/physics/Physics.h"

namespace engine {

class RigidBody;
class Collider;
class WheelCollider;

class PhysicsWorld : public System {
 public:
  static constexpr int kLayerCount = 32;

  PhysicsWorld();
  ~PhysicsWorld() override;

  /// The running engine's physics world; asserts there is one.
  static PhysicsWorld& get();
  /// The running engine's physics world, or nullptr when it has none.
  static PhysicsWorld* find();

  /// Whether bodies on layers a and b touch (all pairs do by default); out-of-range layers are
  /// ignored.
  void setLayersCollide(int a, int b, bool collide);
  bool layersCollide(int a, int b) const;
  Vec3 gravity() const;
  void setGravity(Vec3 gravity);

  /// See Physics::Raycast.
  bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
               uint32_t layerMask = kDefaultRaycastLayers);

  /// Number of entries in the collision broadphase (for checking the static city stays compact).
  int broadphaseEntries() const;

  void physicsStep(float dt) override;
  /// With every body gone, the next scene starts in a new Bullet world (the same settings): what
  /// Bullet keeps between steps (its broadphase tree, the order of its pairs) would otherwise carry
  /// the last scene's history into how this one plays, and a game would not play the same twice.
  void sceneUnloaded() override;
  int order() const override { return -100; }

  // Registration, called by the components as they are switched on and off.
  void add(RigidBody& body);
  void remove(RigidBody& body);
  void add(Collider& collider);
  void remove(Collider& collider);
  void reshape(Collider& collider);
  void add(WheelCollider& wheel);
  void remove(WheelCollider& wheel);
  void refresh(RigidBody& body);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
