/*
 * Steers a car around a looped route and wrecks it when its hit points run out. Each frame OnFrame
 * gives the current route point to the navigation agent and moves the index on once the car is
 * close. Bullet contacts lower Health, and Die sets Death, which ends the driving.
 */
#include "Script/AI/EnemyCar.h"

#include "Script/AI/EnemyWaypoints.h"
#include "Script/AI/Wreck.h"
#include "Script/Manager/GamePlay.h"
#include "Script/Tags.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Contact.h"

namespace {
constexpr float kPointReached = 2.0f;
constexpr int kWreckScore = 100;
}  // namespace

void EnemyCar::OnCreate() { agent = gameObject().getComponent<engine::NavAgent>(); }

void EnemyCar::OnFrame() {
  if (Death || !waypoint) return;
  const EnemyWaypoints::Route& route = waypoint->RouteOf(WaypointType);
  // An index outside the route (bad scene data) drives nowhere instead of reading past the list.
  if (WaypointNumber < 0 || WaypointNumber >= static_cast<int>(route.size())) return;
  const engine::Ref<engine::Transform>& point = route[static_cast<size_t>(WaypointNumber)];
  if (!point) return;
  if (agent) agent->setDestination(point->position());
  if (engine::Distance(transform().position(), point->position()) < kPointReached) {
    // On a route of 4 points, reaching point 3 makes the index 4, which wraps to 0.
    WaypointNumber += 1;
    if (WaypointNumber >= static_cast<int>(route.size())) WaypointNumber = 0;
  }
}

void EnemyCar::OnContact(const engine::Contact& contact) {
  if (contact.otherTag != kTagBullet) return;
  Health -= 1;
  Wreck::ShowImpact(Impact, contact);
  if (Health <= 0) Die();
}

void EnemyCar::Die() {
  // OnContact does not check Death, so a bullet that hits the wreck calls Die again; without this
  // guard the score and the enemy count would go up twice.
  if (Death) return;
  Death = true;
  if (agent) agent->setEnabled(false);
  Wreck::MarkWrecked(gameObject());
  GamePlay::Score += kWreckScore;
  Wreck::Explode(Exp, gameObject(), 0.0f);
  Wreck::Burn(CarRenderer.get(), BurnTexture);
  if (gamePlay) {
    gamePlay->EnemyCarNumber += 1;
    gamePlay->ChangeEnemy();
  }
  Wreck::RemoveLater(gameObject());
}
