#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class MeshRenderer;
}

// Blinks the red and blue lamps of a police car's light bar.
class PoliceLight : public engine::Behaviour {
 public:
  engine::Ref<engine::MeshRenderer> Blue;
  engine::Ref<engine::MeshRenderer> Red;
  bool RedLight = false;

  void OnCreate() override;
  void ChangeLight();
};
