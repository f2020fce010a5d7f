#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

namespace engine {
class MeshRenderer;
class NavAgent;
class Texture;
}  // namespace engine
class EnemyWaypoints;
class GamePlay;

// The hunted car of Search and Destroy: drives its route and burns out after ten bullets.
class EnemyCar : public engine::Behaviour {
 public:
  int Health = 10;
  std::shared_ptr<engine::Texture> BurnTexture;
  engine::Ref<engine::MeshRenderer> CarRenderer;
  engine::Ref<EnemyWaypoints> waypoint;
  const engine::Template* Exp = nullptr;
  const engine::Template* Impact = nullptr;
  int WaypointType = 0;
  int WaypointNumber = 0;
  engine::Ref<GamePlay> gamePlay;
  bool Death = false;
  engine::Ref<engine::NavAgent> agent;

  void OnCreate() override;
  void OnFrame() override;
  void OnContact(const engine::Contact& contact) override;
  void Die();
};
