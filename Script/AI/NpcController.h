#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

// Keeps only the player's surroundings live: switches each listed object on while the player is
// within its radius of where the object stood at the start.
class NpcController : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> NPCs;
  std::vector<int> Distances;
  engine::Ref<engine::Transform> _player;

  void OnStart() override;
  void CheckNpcs();

 private:
  std::vector<engine::Vec3> NpcPositions;
};
