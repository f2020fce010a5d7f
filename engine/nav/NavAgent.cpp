/*
 * Keeps the agent's target and flags itself and forwards joining, leaving, warping and path
 * queries to the current engine's NavMeshSystem.
 */
#include "engine/nav/NavAgent.h"

#include "engine/nav/NavMeshSystem.h"

namespace engine {

void NavAgent::OnEnable() { NavMeshSystem::get().addAgent(*this); }

void NavAgent::OnDisable() { NavMeshSystem::get().removeAgent(*this); }

void NavAgent::setDestination(Vec3 target) {
  destination_ = target;
  hasDestination_ = true;
  // Nothing is planned here, so several calls before the crowd next steers cost one plan, toward
  // the last target.
  destinationPending_ = true;
}

float NavAgent::remainingDistance() const { return NavMeshSystem::get().remainingDistance(*this); }

Vec3 NavAgent::desiredVelocity() const { return NavMeshSystem::get().desiredVelocity(*this); }

Vec3 NavAgent::velocity() const { return body_ ? body_->velocity() : NavMeshSystem::get().crowdVelocity(*this); }

bool NavAgent::isOnNavMesh() const { return NavMeshSystem::get().isOnNavMesh(*this); }

void NavAgent::warp(Vec3 position) { NavMeshSystem::get().warp(*this, position); }

}  // namespace engine
