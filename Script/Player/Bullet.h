#pragma once
#include "engine/core/Behaviour.h"

// The player's projectile: gone at its first contact or after its life time.
class Bullet : public engine::Behaviour {
 public:
  float DestroyTime = 3.0f;

  void OnCreate() override;
  void OnContact(const engine::Contact& contact) override;
};
