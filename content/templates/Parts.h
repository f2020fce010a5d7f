#pragma once
// Inside the template library: the builders of each kind of template and the pieces they share.
#include <string>

#include "content/Tuning.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"

namespace engine {
class MeshRenderer;
}

namespace content::templates {

/// The synthesised clips the templates play, made once.
struct Sounds {
  engine::ClipPtr engine, slip, shot, impact, explosion, coin, siren, rotor;
};
const Sounds& GameSounds();

/// The effect templates the vehicles copy; they live as long as the library.
struct Effects {
  const engine::Template* explosion = nullptr;
  const engine::Template* impact = nullptr;
  const engine::Template* coin = nullptr;
  const engine::Template* skidTrail = nullptr;
  const engine::Template* bullet = nullptr;
};

engine::Template ExplosionTemplate();
engine::Template ImpactTemplate();
engine::Template CoinBurstTemplate();
engine::Template SkidTrailTemplate();
engine::Template BulletTemplate();
/// Grey puffs left by spinning tyres, emitted one per physics step by the car.
engine::ParticleSettings TyreSmoke();
/// Dark smoke pouring from a badly hit police car.
engine::ParticleSettings DamageSmoke();

engine::Template PlayerCarTemplate(const GarageCar& car, const Handling& handling, const Effects& effects);
/// The garage's display model of a car at 1/20 scale: child 0 the body, child 1 the turret.
engine::Template GarageModelTemplate(const GarageCar& car);
engine::Template PoliceCarTemplate(const PoliceKind& kind, bool heavy, const Effects& effects);
engine::Template EnemyCarTemplate(const EnemyKind& kind, const Effects& effects);
engine::Template TrafficCarTemplate(const TrafficKind& kind, const Effects& effects);
engine::Template ParkedCarTemplate(const ParkedKind& kind, const Effects& effects);
engine::Template HelicopterTemplate();

/// The wheel radius of every car that is not the player's.
inline constexpr float kWheelRadius = 0.38f;

/// A lit material that shows the meshes' vertex colours, shared by every vehicle.
const engine::MaterialPtr& PaintedMaterial();
/// A shared unlit material of one colour (lamps, tracers).
engine::MaterialPtr GlowMaterial(engine::Vec4 colour);

/// A new child of `parent` at a local position.
engine::GameObject& Child(engine::GameObject& parent, std::string name, engine::Vec3 local = engine::Vec3{0.0f});
/// Adds a renderer of `mesh` with the shared painted material.
engine::MeshRenderer& Draw(engine::GameObject& object, engine::MeshPtr mesh);

}  // namespace content::templates
