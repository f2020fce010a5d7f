/*
 * Keeps MainTarget by two paths: trigger callbacks take the first enemy and swap to nearer ones,
 * while a repeating check clears a target that has gone too far.
 */
#include "Script/Player/WeaponTarget.h"

#include "Script/Tags.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Contact.h"

namespace {
constexpr float kDropBeyond = 40.0f;
}

void WeaponTarget::OnCreate() { invokeEvery<&WeaponTarget::CheckTargetDistance>(2.0f, 1.0f); }

void WeaponTarget::OnTriggerStay(const engine::TriggerStay& stay) {
  if (!stay.other->compareTag(kTagEnemy)) return;
  engine::Transform& candidate = stay.other->transform();
  if (!MainTarget) {
    MainTarget = &candidate;
    return;
  }
  engine::Vec3 here = transform().position();
  // Strictly nearer, so two enemies at equal distance do not make the turret switch back and
  // forth.
  if (engine::Distance(here, candidate.position()) < engine::Distance(here, MainTarget->position())) {
    MainTarget = &candidate;
  }
}

void WeaponTarget::CheckTargetDistance() {
  if (MainTarget && engine::Distance(transform().position(), MainTarget->position()) > kDropBeyond) {
    MainTarget = nullptr;
  }
}
