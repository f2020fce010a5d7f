/*
 * Builds the cars, bullets and contacts that the opponents and traffic tests work with. A car
 * maker describes its car in a local template, whose callback adds and wires the components, and
 * Place copies that template to the wanted spot and hands back the script. The cars keep pointers
 * to the effect templates inside CarEffects, so that object has to stay alive while a car may
 * still spawn effects. Shoot advances the world itself, while the makers run no frames.
 */
#include "tests/Script/AI/Rigs.h"

#include <gtest/gtest.h>

#include "Script/AI/EnemyCar.h"
#include "Script/AI/EnemyWaypoints.h"
#include "Script/AI/NpcCar.h"
#include "Script/AI/PoliceCar.h"
#include "Script/AI/StaticCar.h"
#include "Script/Manager/GamePlay.h"
#include "Script/Player/Bullet.h"
#include "Script/Scene/Waypoint.h"
#include "content/Layers.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "tests/support/ScriptWorld.h"

namespace test {

// The callback holds this object's address, so a copied log would still record into the original;
// the header deletes the copy constructor for that reason. The pose is read while the callback
// runs, not later.
EffectLog::EffectLog()
    : tpl_{"effect", [this](engine::GameObject& o) {
             made.push_back({o.transform().position(), o.transform().rotation()});
           }} {}

engine::RigidBody& AddCarBody(engine::GameObject& car, engine::Vec3 size, float mass) {
  auto& body = car.addComponent<engine::RigidBody>();
  body.setMass(mass);
  body.setUseGravity(false);
  // The locks are in x, y, z order: pitch and roll are held, yaw stays free.
  body.setRotationLocks(true, false, true);
  car.addComponent<engine::BoxCollider>().setSize(size);
  return body;
}

engine::GameObject& MakePlayer(engine::Vec3 at) {
  engine::GameObject& player = engine::Objects::Create("player");
  player.setTag("Player");
  player.setLayer(content::kPlayerLayer);
  player.transform().setPosition(at);
  AddCarBody(player);
  return player;
}

// The direction is normalised, so the two points must differ and the speed does not depend on how
// far apart they are.
engine::GameObject& FireBullet(engine::Vec3 from, engine::Vec3 to, float speed) {
  engine::Template shot{"bullet", [](engine::GameObject& o) {
                          o.setTag("Bullet");
                          o.setLayer(content::kBulletLayer);
                          auto& body = o.addComponent<engine::RigidBody>();
                          body.setMass(0.05f);
                          body.setUseGravity(false);
                          o.addComponent<engine::SphereCollider>().setRadius(0.1f);
                          o.addComponent<Bullet>();
                        }};
  engine::GameObject& bullet = engine::Objects::Instantiate(shot, from, engine::Quat(1, 0, 0, 0));
  bullet.getComponent<engine::RigidBody>()->setVelocity(engine::Normalized(to - from) * speed);
  return bullet;
}

// A strike is recognised by the bullet's object disappearing, which empties the reference. From 6
// away at the default speed of 30, a bullet needs at most 0.2 s, about 12 frames, so the limit of
// 60 frames leaves ample room.
bool Shoot(ScriptWorld& world, engine::GameObject& target, int bullets) {
  for (int i = 0; i < bullets; ++i) {
    // Read again for each shot, because the target may have moved since the last one.
    engine::Vec3 at = target.transform().position();
    engine::Ref<engine::GameObject> bullet(FireBullet(at + engine::Vec3(0, 0, 6), at));
    for (int f = 0; f < 60 && bullet; ++f) world.run(1);
    if (bullet) {
      ADD_FAILURE() << "bullet " << i + 1 << " never struck " << target.name();
      return false;
    }
  }
  return true;
}

// A single dark pixel is enough: the wreck tests check that the material carries this very
// texture, not how it looks.
CarEffects::CarEffects() : burnt(engine::Texture::fromPixels(1, 1, {10, 10, 10, 255})) {}

namespace {
template <class Car>
Car& Place(const engine::Template& tpl, engine::Vec3 at) {
  // The result of getComponent is dereferenced unchecked, so the template's callback must have
  // added a Car.
  return *engine::Objects::Instantiate(tpl, at, engine::Quat(1, 0, 0, 0)).getComponent<Car>();
}
}  // namespace

PoliceCar& MakePolice(engine::Vec3 at, const CarEffects& effects) {
  engine::Template tpl{"police", [&effects](engine::GameObject& o) {
                         o.setTag("Enemy");
                         o.setLayer(content::kOpponentLayer);
                         AddCarBody(o);
                         auto& agent = o.addComponent<engine::NavAgent>();
                         agent.speed = 12.0f;
                         agent.acceleration = 20.0f;
                         auto& police = o.addComponent<PoliceCar>();
                         police.navAgent = &agent;
                         police.aud = &o.addComponent<engine::AudioSource>();
                         police.ren = &o.addComponent<engine::MeshRenderer>();
                         police.BurnTexture = effects.burnt;
                         police.Exp = &effects.explosions.tpl();
                         police.Impact = &effects.impacts.tpl();
                         police.Coin = &effects.coins.tpl();
                         // The armour is a child with its own tag and layer. Its box reaches 0.2
                         // past the 2 x 1 x 4 body at the sides and ends and 0.1 above and below,
                         // so a shot from outside meets it before the body. As a trigger it
                         // reports overlaps without pushing anything.
                         engine::GameObject& armor = o.world().create("armor", &o.transform());
                         armor.setTag("EnemyArmor");
                         armor.setLayer(content::kArmourLayer);
                         auto& volume = armor.addComponent<engine::BoxCollider>();
                         volume.setTrigger(true);
                         volume.setSize({2.4f, 1.2f, 4.4f});
                         police.Armor = &volume;
                         police.SmokeParticle = &o.world().create("smoke", &o.transform());
                         police.SmokeParticle->setActive(false);
                         police.CarLights = &o.world().create("lights", &o.transform());
                       }};
  return Place<PoliceCar>(tpl, at);
}

EnemyCar& MakeEnemy(EnemyWaypoints& routes, int kind, int number, GamePlay* game, const CarEffects& effects) {
  const EnemyWaypoints::Route& route = routes.RouteOf(kind);
  const engine::Vec3 lift(0, 0.5f, 0);
  // An empty route skips the lookup and gives (0, 0.5, 0); otherwise `number` must be a valid
  // index. The lift of 0.5 is half the height of the body's box, so a car on a point at ground
  // level rests on the ground.
  const engine::Vec3 at = route.empty() ? lift : route[static_cast<size_t>(number)]->position() + lift;
  engine::Template tpl{"enemy", [&effects](engine::GameObject& o) {
                         o.setTag("Enemy");
                         o.setLayer(content::kOpponentLayer);
                         AddCarBody(o);
                         auto& agent = o.addComponent<engine::NavAgent>();
                         agent.speed = 10.0f;
                         auto& car = o.addComponent<EnemyCar>();
                         car.CarRenderer = &o.addComponent<engine::MeshRenderer>();
                         car.BurnTexture = effects.burnt;
                         car.Exp = &effects.explosions.tpl();
                         car.Impact = &effects.impacts.tpl();
                       }};
  EnemyCar& car = Place<EnemyCar>(tpl, at);
  // These differ from call to call and are set on the finished copy, before control returns to the
  // test and another frame can run.
  car.waypoint = &routes;
  car.WaypointType = kind;
  car.WaypointNumber = number;
  car.gamePlay = game;
  return car;
}

NpcCar& MakeTraffic(engine::Vec3 at, Waypoint* route, int heading, const CarEffects& effects, float speed) {
  engine::Template tpl{"traffic", [&effects, speed](engine::GameObject& o) {
                         o.setLayer(content::kTrafficLayer);
                         auto& body = AddCarBody(o, {2, 1, 4}, 800.0f);
                         // Undoes the setting AddCarBody has just made, so this car rests on the
                         // ground by its weight.
                         body.setUseGravity(true);
                         o.addComponent<engine::MeshRenderer>();
                         auto& car = o.addComponent<NpcCar>();
                         car.Speed = speed;
                         car.Exp = &effects.explosions.tpl();
                         car.Impact = &effects.impacts.tpl();
                         car.BurnTexture = effects.burnt;
                         // One bit per layer: layers 3 and 5, for instance, would give 8 + 32 =
                         // 40. The mask includes this car's own layer, so the ray must not start
                         // inside its own box.
                         car.ObsticleLayer = 1u << content::kTrafficLayer | 1u << content::kPlayerLayer;
                         engine::GameObject& ray = o.world().create("ray", &o.transform());
                         // The box ends 2 ahead of the centre, which puts the ray's start 0.2 in
                         // front of it.
                         ray.transform().setLocalPosition({0, 0, 2.2f});
                         car.RayPosition = &ray.transform();
                       }};
  NpcCar& car = Place<NpcCar>(tpl, at);
  car.waypoint = route;
  car.WaypointNumber = heading;
  return car;
}

StaticCar& MakeParked(engine::Vec3 at, const CarEffects& effects) {
  engine::Template tpl{"parked", [&effects](engine::GameObject& o) {
                         o.setLayer(content::kParkedLayer);
                         // With no rigid body added, contacts built by hand for this car pass a
                         // null body.
                         o.addComponent<engine::BoxCollider>().setSize({2, 1, 4});
                         o.addComponent<engine::MeshRenderer>();
                         auto& car = o.addComponent<StaticCar>();
                         car.Exp = &effects.explosions.tpl();
                         car.Impact = &effects.impacts.tpl();
                         car.BurnTexture = effects.burnt;
                       }};
  return Place<StaticCar>(tpl, at);
}

Touch::Touch(std::string_view tag, engine::RigidBody* body, engine::Vec3 velocity) {
  contact.otherTag = tag;
  contact.otherBody = body;
  contact.otherVelocity = velocity;
  // The contact refers to the point stored in this same object, so it is valid only as long as the
  // Touch lives, and a copy would refer to the original's point.
  contact.points = {&point, 1};
}

}  // namespace test
