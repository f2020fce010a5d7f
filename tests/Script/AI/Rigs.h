#pragma once
// Small stand-ins for the templates the opponents and traffic tests need: bodies, shots, effects
// that remember where they were copied, the four destructible cars, and contacts built by hand
// where physics makes a case awkward to stage.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"

class EnemyCar;
class EnemyWaypoints;
class GamePlay;
class NpcCar;
class PoliceCar;
class StaticCar;
class Waypoint;

namespace engine {
class Texture;
}

namespace test {

class ScriptWorld;

/// An effect template that only records each copy's placement.
class EffectLog {
 public:
  EffectLog();
  EffectLog(const EffectLog&) = delete;
  const engine::Template& tpl() const { return tpl_; }
  size_t count() const { return made.size(); }
  std::vector<engine::Pose> made;

 private:
  engine::Template tpl_;
};

/// A solid box carried by a body that ignores gravity and turns only about the up axis, as the
/// game's cars do.
engine::RigidBody& AddCarBody(engine::GameObject& car, engine::Vec3 size = {2, 1, 4}, float mass = 1000.0f);
/// The player's car: tag "Player", the player's layer, a body.
engine::GameObject& MakePlayer(engine::Vec3 at);
/// A bullet of the turret flying from `from` toward `to`.
engine::GameObject& FireBullet(engine::Vec3 from, engine::Vec3 to, float speed = 30.0f);

/// Fires `bullets` shots at the object one at a time, each from 6 ahead (+Z) of it and after the
/// last one struck; false, with the failure reported, once a shot never strikes.
bool Shoot(ScriptWorld& world, engine::GameObject& target, int bullets);

/// The effects a destructible car is given, each remembering its copies, and its burnt texture.
struct CarEffects {
  CarEffects();
  EffectLog explosions, impacts, coins;
  std::shared_ptr<engine::Texture> burnt;
};

/// The destructible cars as their templates build them, on their layers and with their tags: a
/// police car with body, agent, sound, armour volume, smoke and light bar; an enemy car with body
/// and agent on point `number` of its route of `kind` (at the origin on an empty route); a traffic
/// car heading for point `heading` of its route, whose dynamic body may only turn about the up
/// axis, so rams push it while its own translation moves it; a parked car without a body of its
/// own, a static collider as most of the city's are.
PoliceCar& MakePolice(engine::Vec3 at, const CarEffects& effects);
EnemyCar& MakeEnemy(EnemyWaypoints& routes, int kind, int number, GamePlay* game, const CarEffects& effects);
NpcCar& MakeTraffic(engine::Vec3 at, Waypoint* route, int heading, const CarEffects& effects, float speed = 0.0f);
StaticCar& MakeParked(engine::Vec3 at, const CarEffects& effects);

/// A first contact as the physics would report it, for the cases built by hand.
struct Touch {
  explicit Touch(std::string_view tag, engine::RigidBody* body = nullptr, engine::Vec3 velocity = {});
  Touch(const Touch&) = delete;
  engine::ContactPoint point{{1, 2, 3}, {1, 0, 0}, 0.0f};
  engine::Contact contact;
};

}  // namespace test
