#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"

namespace engine {
class Texture;
}

// A parked car: scenery that burns out after ten bullets.
class StaticCar : public engine::Behaviour {
 public:
  int Health = 10;
  const engine::Template* Impact = nullptr;
  const engine::Template* Exp = nullptr;
  std::shared_ptr<engine::Texture> BurnTexture;

  void OnContact(const engine::Contact& contact) override;
  void Die();

  bool Death = false;
};
