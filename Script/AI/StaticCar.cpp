/*
 * Counts bullet hits on a car that has no driving code and runs the shared wreck steps when Health
 * reaches zero.
 */
#include "Script/AI/StaticCar.h"

#include "Script/AI/Wreck.h"
#include "Script/Tags.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Contact.h"
#include "engine/render/MeshRenderer.h"

void StaticCar::OnContact(const engine::Contact& contact) {
  // Bullets that arrive after the last hit are ignored, so they add no impact effect to the wreck.
  if (Death || contact.otherTag != kTagBullet) return;
  Health -= 1;
  Wreck::ShowImpact(Impact, contact);
  if (Health <= 0) Die();
}

void StaticCar::Die() {
  if (Death) return;
  Death = true;
  Wreck::MarkWrecked(gameObject());
  Wreck::Explode(Exp, gameObject(), 0.0f);
  Wreck::Burn(gameObject().getComponent<engine::MeshRenderer>(), BurnTexture);
  Wreck::RemoveLater(gameObject());
}
