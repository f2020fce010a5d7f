#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class NavAgent;
}

// The police helicopter: its root follows the player over the navigation mesh while the body
// floats above and behind it at a height chosen by a downward ray, and the rotor spins.
class Helicopter : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> Body;
  engine::Ref<engine::Transform> Bal;
  engine::Ref<engine::Transform> RayPoint;
  float SmoothFactor = 1.0f;

  void OnCreate() override;
  void OnFrame() override;

 private:
  engine::Ref<engine::Transform> myPlayer;
  engine::Ref<engine::NavAgent> agent;
  float MyHight = 0.0f;
};
