// Every template copied into a headless world with real physics and navigation: the tags, layers
// and components its scripts rely on.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Script/AI/EnemyCar.h"
#include "Script/AI/Helicopter.h"
#include "Script/AI/NpcCar.h"
#include "Script/AI/PoliceCar.h"
#include "Script/AI/PoliceLight.h"
#include "Script/AI/StaticCar.h"
#include "Script/Fx/TimedObjectDestructor.h"
#include "Script/Player/Bullet.h"
#include "Script/Player/Car.h"
#include "Script/Player/WeaponTarget.h"
#include "content/Layers.h"
#include "content/Library.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "tests/support/ScriptWorld.h"

namespace {

using content::GameTemplates;
using engine::GameObject;
using engine::Vec3;

// Copies every template of the game's library into a small physics world and checks the copy after
// it has run. AllTemplates pairs each template with one Expect function, and a single test walks
// that list; the other tests follow a few copies over time, through bullets, traffic rays, smoke,
// timed effects and the rotor. Every test gets a fresh fixture: floor boxes, the second reaching
// under x = -150 where the row of copies starts, and a flat navigation mesh. Copies must go in
// after SetUp has laid these.
struct Templates : ::testing::Test {
  test::ScriptWorld w;
  void SetUp() override {
    w.staticBox({0, -0.5f, 0}, {200, 1, 200});
    w.staticBox({-150, -0.5f, 0}, {100, 1, 100});
    w.flatNavMesh(200.0f);
  }
  GameObject& copy(const engine::Template& t, Vec3 at = Vec3{0.0f}) {
    return w.world().instantiate(t, at, engine::Quat{1, 0, 0, 0});
  }
};

// A collider on any child part counts too, so ExpectHelicopter can rule them out for the whole
// copy.
bool HasCollider(const GameObject& o) {
  std::vector<engine::Collider*> colliders;
  o.getComponentsInChildren(colliders, true);
  return !colliders.empty();
}

// The Expect functions return void because ASSERT_ leaves only the function it stands in. A failed
// ASSERT_ here skips the rest of this car's checks, and the walk goes on to the next template.
void ExpectPlayerCar(GameObject& o) {
  EXPECT_EQ(o.tag(), "Player");
  EXPECT_EQ(o.layer(), content::kPlayerLayer);
  auto* car = o.getComponent<Car>();
  ASSERT_NE(car, nullptr);
  EXPECT_TRUE(car->m_Rigidbody);
  ASSERT_TRUE(car->Weapon);
  EXPECT_NE(car->Weapon->gameObject().getComponent<engine::MeshRenderer>(), nullptr);
  ASSERT_EQ(car->ShootPoints.size(), 2u);
  // The muzzles must hang directly under the weapon, so that they turn and move with it.
  for (auto& muzzle : car->ShootPoints) EXPECT_EQ(muzzle->parent(), car->Weapon.get());
  ASSERT_TRUE(car->WT);
  EXPECT_EQ(car->WT->gameObject().layer(), content::kTriggerLayer);
  ASSERT_NE(car->WT->gameObject().getComponent<engine::Collider>(), nullptr);
  EXPECT_TRUE(car->WT->gameObject().getComponent<engine::Collider>()->isTrigger());
  for (auto& wheel : car->m_WheelColliders) {
    ASSERT_TRUE(wheel);
    // The wheels must act on the very body the script holds; a wheel bound to another body would
    // leave the script steering one that does not feel it.
    EXPECT_EQ(wheel->attachedRigidBody(), car->m_Rigidbody.get());
  }
  for (auto& mark : car->TrailPos) EXPECT_TRUE(mark);
  EXPECT_TRUE(car->skidParticles);
  // Checked after one step of running, so the skid particles must also stay quiet while the car
  // merely stands there.
  EXPECT_FALSE(car->skidParticles->isPlaying());
  ASSERT_TRUE(car->SlipAudioSource);
  EXPECT_TRUE(car->SlipAudioSource->loop());
  EXPECT_TRUE(car->SlipAudioSource->spatial());
  EXPECT_NE(o.getComponent<engine::AudioListener>(), nullptr);
  EXPECT_TRUE(car->CarModel && car->BurnTexture && car->Bullet && car->Explode && car->SkidTrailPrefab);
  EXPECT_TRUE(car->highAccelClip && car->ShootSnd);
  EXPECT_GT(car->Speed, 0.0f);
  EXPECT_GT(car->BreakFactor, 0.0f);
  EXPECT_GT(car->m_SlipLimit, 0.0f);
}

// Exactly two children, each with a renderer on the child itself; one placed deeper down does not
// count.
void ExpectGarageModel(GameObject& o) {
  ASSERT_EQ(o.transform().childCount(), 2u);
  for (size_t i = 0; i < 2; ++i)
    EXPECT_NE(o.transform().child(i).gameObject().getComponent<engine::MeshRenderer>(), nullptr);
}

// The part police and enemy cars share. Both callers run it first, and a failed ASSERT_ in here
// does not stop their own checks.
void ExpectAgentBody(GameObject& o) {
  EXPECT_EQ(o.tag(), "Enemy");
  EXPECT_EQ(o.layer(), content::kOpponentLayer);
  auto* body = o.getComponent<engine::RigidBody>();
  ASSERT_NE(body, nullptr);
  EXPECT_FALSE(body->useGravity());
  EXPECT_NE(o.getComponent<engine::NavAgent>(), nullptr);
}

void ExpectPoliceCar(GameObject& o) {
  ExpectAgentBody(o);
  auto* police = o.getComponent<PoliceCar>();
  ASSERT_NE(police, nullptr);
  EXPECT_TRUE(police->agent && police->Body && police->navAgent);
  EXPECT_TRUE(police->Exp && police->Impact && police->Coin && police->BurnTexture && police->ren);
  ASSERT_TRUE(police->Armor);
  // The armour is a trigger with a tag and layer of its own, apart from the Enemy tag and opponent
  // layer that ExpectAgentBody wants on the root.
  EXPECT_TRUE(police->Armor->isTrigger());
  EXPECT_EQ(police->Armor->gameObject().tag(), "EnemyArmor");
  EXPECT_EQ(police->Armor->gameObject().layer(), content::kArmourLayer);
  ASSERT_TRUE(police->CarLights);
  auto* light = police->CarLights->getComponent<PoliceLight>();
  ASSERT_NE(light, nullptr);
  ASSERT_TRUE(light->Red && light->Blue);
  EXPECT_TRUE(light->Red->sharedMaterial()->unlit());
  EXPECT_TRUE(light->Blue->sharedMaterial()->unlit());
  ASSERT_TRUE(police->SmokeParticle);
  // The smoke's object is off while its particle system already reads as playing. Switching the
  // object on is then all the script has to do, which
  // PoliceSmokeStartsOffAndLightsUpBelowHalfHealth follows through to live particles.
  EXPECT_FALSE(police->SmokeParticle->activeSelf());
  auto* smoke = police->SmokeParticle->getComponent<engine::ParticleSystem>();
  ASSERT_NE(smoke, nullptr);
  EXPECT_TRUE(smoke->isPlaying());
  ASSERT_TRUE(police->aud);
  EXPECT_TRUE(police->aud->loop());
  EXPECT_TRUE(police->aud->spatial());
  EXPECT_TRUE(police->aud->isPlaying());
}

void ExpectEnemyCar(GameObject& o) {
  ExpectAgentBody(o);
  auto* enemy = o.getComponent<EnemyCar>();
  ASSERT_NE(enemy, nullptr);
  EXPECT_TRUE(enemy->agent && enemy->CarRenderer && enemy->BurnTexture && enemy->Exp && enemy->Impact);
  EXPECT_GE(enemy->Health, 10);
}

void ExpectTrafficCar(GameObject& o) {
  EXPECT_EQ(o.layer(), content::kTrafficLayer);
  auto* npc = o.getComponent<NpcCar>();
  ASSERT_NE(npc, nullptr);
  EXPECT_TRUE(npc->Body);
  EXPECT_NE(o.getComponent<engine::MeshRenderer>(), nullptr);  // the wreck burns the root's renderer
  EXPECT_TRUE(npc->RayPosition && npc->Exp && npc->Impact && npc->BurnTexture);
  for (int layer : {content::kPlayerLayer, content::kOpponentLayer, content::kTrafficLayer, content::kParkedLayer}) {
    // ObsticleLayer is a bit mask with one bit per layer: layer 3, say, is bit value 8. The
    // traffic layer is in it too, so a car's own hull would block its ray;
    // TrafficRaysCoverTheLaneAheadAndNeverTheirOwnCar checks that the ray stays clear of it.
    EXPECT_TRUE(npc->ObsticleLayer & (1u << layer)) << layer;
  }
  EXPECT_GT(npc->Speed, 1.0f);
}

void ExpectParkedCar(GameObject& o) {
  EXPECT_EQ(o.layer(), content::kParkedLayer);
  auto* parked = o.getComponent<StaticCar>();
  ASSERT_NE(parked, nullptr);
  EXPECT_NE(o.getComponent<engine::MeshRenderer>(), nullptr);
  EXPECT_NE(o.getComponent<engine::Collider>(), nullptr);
  EXPECT_TRUE(parked->Impact && parked->Exp && parked->BurnTexture);
}

void ExpectHelicopter(GameObject& o) {
  auto* heli = o.getComponent<Helicopter>();
  ASSERT_NE(heli, nullptr);
  EXPECT_NE(o.getComponent<engine::NavAgent>(), nullptr);
  ASSERT_TRUE(heli->Body && heli->Bal && heli->RayPoint);
  // The chain is root, then Body, then Bal, each a direct child of the one before. An extra node
  // in between fails here even if the helicopter looks the same.
  EXPECT_EQ(heli->Body->parent(), &o.transform());
  EXPECT_EQ(heli->Bal->parent(), heli->Body.get());
  EXPECT_NE(heli->Body->gameObject().getComponentInChildren<engine::MeshRenderer>(), nullptr);
  // With no collider and no rigid body anywhere in the copy, physics has nothing to hit or push;
  // the root carries just the navigation agent for its movement.
  EXPECT_FALSE(HasCollider(o));
  EXPECT_EQ(o.getComponentInChildren<engine::RigidBody>(true), nullptr);
  auto* rotor = heli->Body->gameObject().getComponent<engine::AudioSource>();
  ASSERT_NE(rotor, nullptr);
  EXPECT_TRUE(rotor->loop());
  EXPECT_TRUE(rotor->isPlaying());
}

void ExpectSelfRemovingEffect(GameObject& o) {
  auto* timer = o.getComponent<TimedObjectDestructor>();
  ASSERT_NE(timer, nullptr);
  EXPECT_GT(timer->timeOut, 0.0f);
  std::vector<engine::ParticleSystem*> particles;
  o.getComponentsInChildren(particles);
  ASSERT_FALSE(particles.empty());
  int live = 0;
  // Summed over all the systems of the effect, so one that has not emitted yet is fine as long as
  // another has.
  for (auto* p : particles) live += p->particleCount();
  EXPECT_GT(live, 0);  // the opening burst
  auto* sound = o.getComponent<engine::AudioSource>();
  ASSERT_NE(sound, nullptr);
  EXPECT_TRUE(sound->isPlaying());
}

void ExpectSkidTrail(GameObject& o) { EXPECT_NE(o.getComponent<engine::TrailRenderer>(), nullptr); }

// Weightless and light, so it flies straight and hardly shoves what it hits. The layer matters as
// much: the collision table lets bullets pass the player's car by it.
void ExpectBullet(GameObject& o) {
  EXPECT_EQ(o.tag(), "Bullet");
  EXPECT_EQ(o.layer(), content::kBulletLayer);
  auto* body = o.getComponent<engine::RigidBody>();
  ASSERT_NE(body, nullptr);
  EXPECT_FALSE(body->useGravity());
  EXPECT_LT(body->mass(), 1.0f);
  EXPECT_NE(o.getComponent<engine::SphereCollider>(), nullptr);
  EXPECT_NE(o.getComponent<Bullet>(), nullptr);
  auto* glow = o.getComponent<engine::MeshRenderer>();
  ASSERT_NE(glow, nullptr);
  EXPECT_TRUE(glow->sharedMaterial()->unlit());
}

// tpl points into the library that GameTemplates() returns and owns nothing. It stays good because
// that call hands back the same library each time.
struct Case {
  std::string name;
  const engine::Template* tpl;
  std::function<void(GameObject&)> expect;
};

std::vector<Case> AllTemplates() {
  const content::Templates& t = GameTemplates();
  std::vector<Case> cases;
  // The loop must take each template by reference: &tpl is kept in the case, and the address of a
  // loop copy would dangle. The case name joins kind and template name, as in "police " plus the
  // name, and shows up in the failure trace.
  auto each = [&](const std::vector<engine::Template>& list, const char* kind, std::function<void(GameObject&)> f) {
    for (const auto& tpl : list) cases.push_back({std::string(kind) + " " + tpl.name, &tpl, f});
  };
  each(t.playerCars, "player", ExpectPlayerCar);
  each(t.garageModels, "garage", ExpectGarageModel);
  each(t.policeCars, "police", ExpectPoliceCar);
  each(t.enemyCars, "enemy", ExpectEnemyCar);
  each(t.enemyCarsHard, "hard enemy", ExpectEnemyCar);
  each(t.trafficCars, "traffic", ExpectTrafficCar);
  each(t.parkedCars, "parked", ExpectParkedCar);
  // Templates that stand alone in the library are added by hand. A new one gets no check until it
  // has a line here.
  cases.push_back({"helicopter", &t.helicopter, ExpectHelicopter});
  cases.push_back({"explosion", &t.explosion, ExpectSelfRemovingEffect});
  cases.push_back({"impact", &t.impact, ExpectSelfRemovingEffect});
  cases.push_back({"coin burst", &t.coinBurst, ExpectSelfRemovingEffect});
  cases.push_back({"skid trail", &t.skidTrail, ExpectSkidTrail});
  cases.push_back({"bullet", &t.bullet, ExpectBullet});
  return cases;
}

TEST_F(Templates, TheLibraryHoldsEveryKindTheGameAsksFor) {
  const content::Templates& t = GameTemplates();
  EXPECT_GE(t.playerCars.size(), 6u);
  // Garage models and player cars must match in number, whatever that number is; the lists with a
  // fixed size are police and enemies.
  EXPECT_EQ(t.garageModels.size(), t.playerCars.size());
  EXPECT_EQ(t.policeCars.size(), 2u);
  EXPECT_EQ(t.enemyCars.size(), 10u);
  EXPECT_GE(t.enemyCarsHard.size(), 2u);
  EXPECT_GE(t.trafficCars.size(), 4u);
  EXPECT_GE(t.parkedCars.size(), 1u);
  // Two calls must give the same object, which the pointers kept by AllTemplates depend on.
  EXPECT_EQ(&GameTemplates(), &t);
}

TEST_F(Templates, EveryTemplateCopiesWithWhatItsScriptsNeed) {
  float x = -150.0f;
  for (const Case& c : AllTemplates()) {
    SCOPED_TRACE(c.name);
    // The copies stay in the world and stand 12 units apart along x, at -150, -138, -126 and so
    // on, so that they do not start inside one another.
    GameObject& o = copy(*c.tpl, {x, 0.0f, 0.0f});
    x += 12.0f;
    // One step lets the scripts start before the check, so what is checked is a running copy and
    // not the bare template.
    w.run(1);
    c.expect(o);
  }
}

TEST_F(Templates, EffectsRemoveThemselves) {
  const content::Templates& t = GameTemplates();
  std::vector<engine::Ref<GameObject>> effects;
  for (const engine::Template* e : {&t.explosion, &t.impact, &t.coinBurst}) effects.emplace_back(&copy(*e));
  // Sets an upper limit on the timers: ExpectSelfRemovingEffect only wants timeOut above zero,
  // while here every effect must be gone within 3.2 seconds. A Ref turns false once its object is
  // destroyed.
  w.runSeconds(3.2);
  for (auto& e : effects) EXPECT_FALSE(e);
}

TEST_F(Templates, BulletsFlyThroughThePlayersCarAndStopAtAPoliceCar) {
  EXPECT_FALSE(engine::PhysicsWorld::get().layersCollide(content::kBulletLayer, content::kPlayerLayer));
  const content::Templates& t = GameTemplates();
  copy(t.playerCars[0], {0, 0, 0});
  GameObject& police = copy(t.policeCars[0], {0, 0, 12});
  police.getComponent<engine::NavAgent>()->setEnabled(false);  // no chase, so no ram damage
  // Both cars settle first. The health is read after this, so only the shot can account for the
  // change.
  w.run(30);
  // Returns a Ref and not a plain reference, since the bullet is expected to be destroyed while
  // the test still asks about it.
  auto fire = [&](Vec3 from) {
    GameObject& b = w.world().instantiate(t.bullet, from, engine::Quat{1, 0, 0, 0});
    b.getComponent<engine::RigidBody>()->setVelocity({0, 0, 100});
    return engine::Ref<GameObject>(&b);
  };
  // Fired from behind the player's car through its body: it must reach the police car.
  float health = police.getComponent<PoliceCar>()->Health;
  auto shot = fire({0, 1.0f, -4});
  // From z = -4 to the police car at z = 12 is 16 units, about 0.16 seconds at speed 100, with the
  // player's car at z = 0 in between.
  w.run(20);
  EXPECT_FALSE(shot);
  // Exactly one hit of 5: a bullet counted twice, by body and armour for example, would fail.
  EXPECT_EQ(police.getComponent<PoliceCar>()->Health, health - 5.0f);
}

TEST_F(Templates, TrafficRaysCoverTheLaneAheadAndNeverTheirOwnCar) {
  for (const auto& tpl : GameTemplates().trafficCars) {
    SCOPED_TRACE(tpl.name);
    GameObject& car = copy(tpl, {0, 0, 0});
    auto* npc = car.getComponent<NpcCar>();
    auto* hull = car.getComponent<engine::BoxCollider>();
    float nose = hull->center().z - hull->size().z * 0.5f;  // front of the car: it drives along -Z
    Vec3 origin = npc->RayPosition->localPosition();
    // The ray point lies ahead of the car and the ray runs back towards it, along +Z. With a hull
    // 4 long centred on 0 the nose is at -2, so the 5 unit ray must end between -3 and -2 and
    // start between -8 and -7.
    float end = origin.z + 5.0f;
    EXPECT_LT(end, nose);
    EXPECT_GT(end, nose - 1.0f);  // the lane just in front is covered
    // High enough to miss the floor at y = 0, and low enough to meet a car as tall as this one.
    EXPECT_GT(origin.y, 0.2f);
    EXPECT_LT(origin.y, hull->size().y);
    w.run(5);
    engine::RaycastHit hit;
    Vec3 from = npc->RayPosition->position();
    // The lane is empty, so the only thing the ray could meet is the car itself.
    EXPECT_FALSE(engine::Physics::Raycast(from, car.transform().forward(), hit, 5.0f, npc->ObsticleLayer));
    // In the same example the blocker stands at -4.5, well inside the stretch from -8 to -2 that
    // the ray covers.
    GameObject& blocker = copy(GameTemplates().parkedCars[0], {0, 0, nose - 2.5f});
    w.run(2);
    EXPECT_TRUE(engine::Physics::Raycast(from, car.transform().forward(), hit, 5.0f, npc->ObsticleLayer));
    // Both go before the next template is copied to the same spot, where a leftover car would
    // block its empty-lane check.
    w.world().destroy(car);
    w.world().destroy(blocker);
    w.run(1);
  }
}

TEST_F(Templates, PoliceSmokeStartsOffAndLightsUpBelowHalfHealth) {
  GameObject& police = copy(GameTemplates().policeCars[0], {0, 0, 0});
  auto* script = police.getComponent<PoliceCar>();
  w.run(10);
  EXPECT_FALSE(script->SmokeParticle->activeInHierarchy());
  // Only the field is written and no hit is dealt, so the script has to notice low health by
  // itself as it runs.
  script->Health = 40.0f;
  w.run(5);
  EXPECT_TRUE(script->SmokeParticle->activeInHierarchy());
  EXPECT_GT(script->SmokeParticle->getComponent<engine::ParticleSystem>()->particleCount(), 0);
}

TEST_F(Templates, TheHelicopterStartsItsRotorWhenSwitchedOn) {
  GameObject& heli = copy(GameTemplates().helicopter);
  heli.setActive(false);
  auto* rotor = heli.getComponent<Helicopter>()->Body->gameObject().getComponent<engine::AudioSource>();
  EXPECT_FALSE(rotor->isPlaying());
  // No step runs between the switch and the check: the sound must start within setActive itself.
  heli.setActive(true);
  EXPECT_TRUE(rotor->isPlaying());
}

}  // namespace
