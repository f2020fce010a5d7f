/*
 * Sends the agent after the player while easing the body toward an offset and turning the rotor.
 * OnCreate looks the player up once, and without one OnFrame does nothing. The ray at the end of a
 * frame sets the height that the next frame's easing aims for.
 */
#include "Script/AI/Helicopter.h"

#include <limits>

#include "Script/Tags.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Physics.h"

namespace {
constexpr float kBehind = 10.0f;
constexpr float kRotorDegreesPerFrame = 400.0f;
constexpr float kNearGround = 25.0f;
// An unlimited ray measures a surface 25 units away a few millionths long; one at exactly 25 still
// counts as near.
constexpr float kRaySlack = 1e-4f;
constexpr float kHighOverRoofs = 22.0f;
constexpr float kLowOverOpenGround = 15.0f;
}  // namespace

void Helicopter::OnCreate() {
  agent = gameObject().getComponent<engine::NavAgent>();
  if (engine::GameObject* player = engine::Objects::FindWithTag(kTagPlayer)) myPlayer = &player->transform();
}

void Helicopter::OnFrame() {
  if (!myPlayer) return;
  if (agent) agent->setDestination(myPlayer->position());
  if (Body) {
    // Clamped so that a long frame lands on the goal instead of passing it; 0.02 s at factor 1
    // covers 2% of the gap.
    float t = engine::Clamp01(engine::Time::delta() * SmoothFactor);
    engine::Vec3 old = Body->localPosition();
    engine::Vec3 goal(0.0f, MyHight, -kBehind);
    Body->setLocalPosition(old + (goal - old) * t);
  }
  if (Bal) Bal->setLocalRotation(Bal->localRotation() * engine::AngleAxis(kRotorDegreesPerFrame, engine::kUp));
  if (!RayPoint) return;
  engine::RaycastHit hit;
  if (engine::Physics::Raycast(RayPoint->position(), -engine::kUp, hit, std::numeric_limits<float>::infinity())) {
    // A hit at 30 gives height 15, one at 20 gives 22; with no hit the last height stays.
    MyHight = hit.distance > kNearGround + kRaySlack ? kLowOverOpenGround : kHighOverRoofs;
  }
}
