#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

namespace engine {
class AudioSource;
class Collider;
class MeshRenderer;
class NavAgent;
class RigidBody;
class Texture;
}  // namespace engine

// A police car: chases the player over the navigation mesh, rams, pauses after ramming the player,
// smokes when badly hit and burns out into a wreck that pays 3 coins.
class PoliceCar : public engine::Behaviour {
 public:
  float Health = 100.0f;
  engine::Ref<engine::Transform> myPlayer;
  const engine::Template* Exp = nullptr;
  const engine::Template* Impact = nullptr;
  engine::Ref<engine::GameObject> SmokeParticle;
  engine::Ref<engine::MeshRenderer> ren;
  std::shared_ptr<engine::Texture> BurnTexture;
  engine::Ref<engine::NavAgent> navAgent;
  engine::Ref<engine::GameObject> CarLights;
  engine::Ref<engine::AudioSource> aud;
  engine::Ref<engine::Collider> Armor;
  const engine::Template* Coin = nullptr;
  engine::Ref<engine::NavAgent> agent;
  engine::Ref<engine::RigidBody> Body;
  bool Stop = false;
  bool Death = false;
  bool ShowSmoke = false;

  void OnCreate() override;
  void OnPhysicsStep() override;
  void OnContact(const engine::Contact& contact) override;

  void BackToNormal();
  void Die();
};
