// Police cars and enemy cars: bodies that navigation agents drive, with their wreck effects.
#include "Script/AI/EnemyCar.h"
#include "Script/AI/PoliceCar.h"
#include "Script/AI/PoliceLight.h"
#include "Script/Tags.h"
#include "content/Layers.h"
#include "content/Look.h"
#include "content/templates/EffectStart.h"
#include "content/templates/Models.h"
#include "content/templates/Parts.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Revealed.h"

namespace content::templates {

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr float kArmourMargin = 1.4f;  // how far around the body the slow-contact drain reaches
constexpr float kEnemyAcceleration = 14.0f;
constexpr float kEnemyTurn = 160.0f;

// An agent-driven body: the agent sets its velocity and yaw every step, so gravity is off (no
// ground contacts to pay for) and it cannot pitch or roll. The collider floats just above the road.
engine::RigidBody& AgentBody(GameObject& root, const CarShape& shape, float mass) {
  root.setTag(kTagEnemy);
  root.setLayer(kOpponentLayer);
  auto& body = root.addComponent<engine::RigidBody>();
  body.setMass(mass);
  body.setUseGravity(false);
  // Locks pitch and roll (x and z) and leaves yaw free for steering.
  body.setRotationLocks(true, false, true);
  body.setDamping(0.5f, 0.5f);
  auto& hull = root.addComponent<engine::BoxCollider>();
  // The box spans chassisLow to roof. For the coupe that is a height of 1.15 centred at 0.875, so
  // its underside is 0.3 above the road.
  hull.setSize({shape.width, shape.roof - shape.chassisLow, shape.length});
  hull.setCenter({0.0f, (shape.roof + shape.chassisLow) * 0.5f, 0.0f});
  // Reads the collider's centre, so it has to follow setCenter.
  body.setCenterOfMass(hull.center());  // the middle of the hull, like any solid box
  return body;
}

engine::NavAgent& Agent(GameObject& root, float speed, float acceleration, float angularSpeed, const CarShape& shape) {
  auto& agent = root.addComponent<engine::NavAgent>();
  agent.speed = speed;
  agent.acceleration = acceleration;
  agent.angularSpeed = angularSpeed;
  // Slightly more than half the width: the coupe's 1.9 gives 1.14 against a half width of 0.95,
  // which leaves some room at the sides.
  agent.radius = shape.width * 0.6f;
  agent.stoppingDistance = 0.0f;  // they drive into the player, not up to it
  return agent;
}

void LightBar(GameObject& root, const CarShape& shape, PoliceCar& police, const engine::MeshPtr& base,
              const engine::MaterialPtr& red, const engine::MaterialPtr& blue, const engine::MeshPtr& redLamp,
              const engine::MeshPtr& blueLamp) {
  // Placed by the roof measures in CarShape, so the bar stays on the roof if the shape is changed.
  GameObject& bar = Child(root, "Light Bar", {0.0f, shape.roof, shape.roofZ + 0.15f});
  Draw(bar, base);
  auto& light = bar.addComponent<PoliceLight>();
  // Each lamp is an object with its own renderer and material, so PoliceLight can address red and
  // blue separately.
  light.Red = &Child(bar, "Red", {-0.35f, 0.08f, 0.0f}).addComponent<engine::MeshRenderer>(redLamp, red);
  light.Blue = &Child(bar, "Blue", {0.35f, 0.08f, 0.0f}).addComponent<engine::MeshRenderer>(blueLamp, blue);
  police.CarLights = &bar;
}

void Armour(GameObject& root, const CarShape& shape, PoliceCar& police) {
  // A child of its own, because the volume needs another tag and layer than the body on the root.
  GameObject& armour = Child(root, "Armour");
  armour.setTag(kTagEnemyArmor);
  armour.setLayer(kArmourLayer);
  auto& volume = armour.addComponent<engine::BoxCollider>();
  // The margin is the total for both sides, so the box reaches 0.7 past the body on each. The
  // coupe's 1.9 by 4.4 becomes 3.3 by 5.8.
  volume.setSize({shape.width + kArmourMargin, shape.roof, shape.length + kArmourMargin});
  // Half the roof height as centre makes the volume start at the road, lower than the hull.
  volume.setCenter({0.0f, shape.roof * 0.5f, 0.0f});
  // As a trigger it reports overlaps without pushing anything away, so cars can drive into the
  // margin.
  volume.setTrigger(true);
  police.Armor = &volume;
}

void Siren(GameObject& root, PoliceCar& police) {
  auto& siren = root.addComponent<engine::AudioSource>();
  siren.setClip(GameSounds().siren);
  siren.setLoop(true);
  siren.setSpatial(true);
  siren.setVolume(0.45f);
  siren.setMinDistance(6.0f);
  siren.setMaxDistance(150.0f);
  police.aud = &siren;
  // Has no bursts; it is here to start the loop whenever the car is switched on. It follows the
  // source, which must exist first.
  root.addComponent<EffectStart>().sound = &siren;
}

}  // namespace

engine::Template PoliceCarTemplate(const PoliceKind& kind, bool heavy, const Effects& effects) {
  // Meshes and materials are made once per template, and the cars spawned from it share them.
  auto mesh = PoliceBodyMesh({look::Opaque(kind.body), look::Opaque(kind.trim)}, heavy, kWheelRadius);
  auto base = LightBarMesh();
  auto redLamp = LampMesh(look::kLampRed), blueLamp = LampMesh(look::kLampBlue);
  auto red = GlowMaterial(look::kLampRed), blue = GlowMaterial(look::kLampBlue);
  // Captures by value: kind and effects are copied into the function, so it does not depend on the
  // references passed in. The effect templates behind the copied pointers must still outlive it.
  return {kind.name, [=](GameObject& root) {
            // Must be the style that PoliceBodyMesh draws, or the hull, light bar and armour would
            // not fit the body.
            CarShape shape = ShapeOf(CarStyle::Coupe);
            AgentBody(root, shape, kind.mass);
            root.addComponent<engine::Revealed>();  // the buildings open round the chasers too
            auto& agent = Agent(root, kind.speed, kind.acceleration, kind.angularSpeed, shape);
            auto& police = root.addComponent<PoliceCar>();
            police.Health = kind.health;
            police.Exp = effects.explosion;
            police.Impact = effects.impact;
            police.Coin = effects.coin;
            police.ren = &Draw(root, mesh);
            police.BurnTexture = look::BurntTexture();
            police.navAgent = &agent;
            // On top of the bonnet: 0.35 of the coupe's 4.4 puts it 1.54 ahead of the middle.
            GameObject& smoke = Child(root, "Smoke", {0.0f, shape.chassisTop, shape.length * 0.35f});
            smoke.addComponent<engine::ParticleSystem>().settings = DamageSmoke();
            // Starts switched off, so a new car does not smoke; PoliceCar gets the reference
            // through which it can be switched on.
            smoke.setActive(false);
            police.SmokeParticle = &smoke;
            LightBar(root, shape, police, base, red, blue, redLamp, blueLamp);
            Armour(root, shape, police);
            Siren(root, police);
          }};
}

engine::Template EnemyCarTemplate(const EnemyKind& kind, const Effects& effects) {
  engine::Vec4 body = look::Opaque(kind.body);
  // Hard enemies (more health) carry gun-metal trim, so the player can tell them at a glance.
  engine::Vec4 trim = kind.health > 10 ? look::kGunMetal : engine::Vec4{engine::Vec3(body) * 0.55f, 1.0f};
  auto mesh = BodyWithWheelsMesh(kind.style, {body, trim}, kWheelRadius);
  return {kind.name, [=](GameObject& root) {
            // The same style as the mesh above, so the collider matches what is drawn.
            CarShape shape = ShapeOf(kind.style);
            // Enemies share one mass, and below also one acceleration and turn rate; speed,
            // health, style and colour come from kind.
            AgentBody(root, shape, 1400.0f);
            root.addComponent<engine::Revealed>();  // the hunted car stays in sight
            Agent(root, kind.speed, kEnemyAcceleration, kEnemyTurn, shape);
            auto& enemy = root.addComponent<EnemyCar>();
            enemy.Health = kind.health;
            enemy.BurnTexture = look::BurntTexture();
            enemy.CarRenderer = &Draw(root, mesh);
            enemy.Exp = effects.explosion;
            enemy.Impact = effects.impact;
          }};
}

}  // namespace content::templates
