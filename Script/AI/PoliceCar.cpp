/*
 * Runs a pursuing car that loses health to bullets and collisions. The physics step keeps the
 * agent's destination on the player, or on the car itself while Stop is set, and switches the
 * smoke on once. OnContact subtracts damage and calls Die when Health reaches zero; ramming the
 * player also sets Stop, which BackToNormal clears after a delay. Die sets Death first, so later
 * physics steps and contacts return early, then builds the wreck and pays for it.
 */
#include "Script/AI/PoliceCar.h"

#include <algorithm>

#include "Script/AI/Wreck.h"
#include "Script/Manager/GamePlay.h"
#include "Script/Records/Achievements.h"
#include "Script/StoredKeys.h"
#include "Script/Tags.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"

namespace {
constexpr float kBulletDamage = 5.0f;
constexpr float kMaxRamDamage = 10.0f;
constexpr float kSmokeBelow = 50.0f;
constexpr float kPauseAfterRam = 0.5f;
constexpr float kExplosionHeight = 2.0f;
constexpr int kCoinsPerWreck = 3;
constexpr float kThrowUpForce = 100000.0f;
}  // namespace

void PoliceCar::OnCreate() {
  agent = gameObject().getComponent<engine::NavAgent>();
  Body = gameObject().getComponent<engine::RigidBody>();
  if (engine::GameObject* player = engine::Objects::FindWithTag(kTagPlayer)) myPlayer = &player->transform();
}

void PoliceCar::OnPhysicsStep() {
  if (Death) return;
  if (Stop) {
    // Aiming the agent at the car's own position holds it there without disabling the agent.
    if (agent) agent->setDestination(transform().position());
    return;
  }
  if (myPlayer && agent) agent->setDestination(myPlayer->position());
  if (Health < kSmokeBelow && !ShowSmoke) {
    ShowSmoke = true;
    if (SmokeParticle) SmokeParticle->setActive(true);
  }
}

void PoliceCar::OnContact(const engine::Contact& contact) {
  if (Death) return;
  std::string_view tag = contact.otherTag;
  if (tag == kTagBullet) {
    Health -= kBulletDamage;
    Wreck::ShowImpact(Impact, contact);
    if (Health <= 0.0f) {
      Die();
      return;
    }
  }
  // Bullets are handled above this check, so they still hurt during the pause, while collisions do
  // not.
  if (Stop) return;
  if (tag == kTagEnemy || tag == kTagPlayer) {
    float a = contact.otherBody ? engine::Length(contact.otherVelocity) : 0.0f;
    float b = Body ? Body->speed() : 0.0f;
    // Damage is the other body's speed plus half of this car's, capped: speeds 6 and 4 cost 8,
    // while 10 and 8 would cost 14 and are cut to 10.
    Health -= std::min(a + 0.5f * b, kMaxRamDamage);
    if (Health <= 0.0f) {
      Die();
      return;
    }
  }
  if (tag == kTagPlayer) {
    Stop = true;
    invoke<&PoliceCar::BackToNormal>(kPauseAfterRam);
  }
}

void PoliceCar::BackToNormal() { Stop = false; }

void PoliceCar::Die() {
  if (Death) return;
  Death = true;
  if (navAgent) navAgent->setEnabled(false);
  if (aud) aud->setEnabled(false);
  Wreck::MarkWrecked(gameObject());
  if (Armor) Armor->setEnabled(false);
  if (CarLights) CarLights->setActive(false);
  Wreck::Explode(Exp, gameObject(), kExplosionHeight);
  if (Coin) engine::Objects::Instantiate(*Coin, transform().position(), engine::Quat(1, 0, 0, 0));
  // The coins and the achievements they bring are committed together.
  engine::Prefs::Group([] {
    // The saturating sum keeps a balance near the integer limit from overflowing.
    engine::Prefs::SetInt(kKeyCoinNumber, engine::SaturatingAdd(engine::Prefs::GetInt(kKeyCoinNumber), kCoinsPerWreck));
    if (Achievements* achievements = Achievements::Instant.get()) {
      achievements->CoinsEarned(kCoinsPerWreck);
      achievements->PoliceCarDestroyed();
    }
  });
  GamePlay::PoliceNumber -= 1;
  if (Body) {
    Body->setUseGravity(true);
    Body->addForce(engine::kUp * kThrowUpForce);
  }
  Wreck::Burn(ren.get(), BurnTexture);
  Wreck::RemoveLater(gameObject());
}
