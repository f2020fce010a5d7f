#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

namespace engine {
class RigidBody;
class Texture;
}  // namespace engine
class Waypoint;

// A traffic car: slides along its local -Z toward the next point of its route, eases to a halt for
// obstacles, wait points and bumps, and burns out after ten bullets.
class NpcCar : public engine::Behaviour {
 public:
  engine::Ref<Waypoint> waypoint;
  float Speed = 1.0f;
  float TurnSpeed = 10.0f;
  engine::Ref<engine::Transform> RayPosition;
  uint32_t ObsticleLayer = 0;
  int Health = 10;
  const engine::Template* Exp = nullptr;
  std::shared_ptr<engine::Texture> BurnTexture;
  const engine::Template* Impact = nullptr;
  int WaypointNumber = 0;
  bool Stop = false;
  float stopSpeed = 1.0f;
  bool wait = false;
  engine::Ref<engine::RigidBody> Body;
  bool Death = false;

  void OnCreate() override;
  void OnEnable() override;
  void OnFrame() override;
  void OnContact(const engine::Contact& contact) override;

  void Option(int wNumber, Waypoint* w);
  void CheckWaypoint();
  void CheckObsticle();
  void Wait();
  void Die();

 private:
  engine::Vec3 BodyPosition() const;
};
