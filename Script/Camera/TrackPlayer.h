#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

// Keeps its object where the player's car is. The game places the car only when play starts, so a
// scene value that must point at the car (the helicopter camera's target) points at this instead.
class TrackPlayer : public engine::Behaviour {
 public:
  void OnFrame() override;

 private:
  engine::Ref<engine::Transform> player;
};
