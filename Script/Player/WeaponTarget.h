#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

// The turret's target finder: a trigger volume that keeps the nearest "Enemy" inside it as the
// target and drops it beyond 40 units.
class WeaponTarget : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> MainTarget;

  void OnCreate() override;
  void OnTriggerStay(const engine::TriggerStay& stay) override;
  void CheckTargetDistance();
};
