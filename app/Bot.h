#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"

namespace engine {
class GameObject;
}
class Car;
class GamePlay;
class MyJoystick;

namespace app {

/// --bot: a driver that plays through the two sticks alone, writing what a player's fingers would.
/// It hunts the marked enemy along the navigation mesh, or, with none marked (Survival), keeps
/// driving through the streets away from the police; it fires whenever the turret has a target.
/// It never dawdles near the police (their armour drains a slow car), takes corners at a speed it
/// can hold, brakes before the road ends and turns away from a wall or car it is stuck against.
/// It decides from the game's state alone, never from the clock or the game's random numbers, so a
/// seed replays.
class Bot : public engine::System {
 public:
  Bot();
  /// After the frame's scripts: the sticks it sets are read by the next frame's physics steps.
  void frame(float dt) override;
  void sceneUnloaded() override;

 private:
  Car* playerCar();
  void drive(Car& car, MyJoystick& stick, float dt);
  engine::Vec3 route(engine::Vec3 position, const engine::GameObject* enemy, float dt);
  engine::GameObject* markedEnemy() const;
  void findPolice();
  void plan(engine::Vec3 position, const engine::GameObject* enemy);
  void passCorners(engine::Vec3 position);
  engine::Vec3 escapeGoal(engine::Vec3 position);
  float clearanceFromPolice(const std::vector<engine::Vec3>& path) const;
  const engine::Vec3* nearestPolice(engine::Vec3 point) const;
  engine::Vec3 awayFrom(engine::Vec3 position, engine::Vec3 danger) const;
  float speedLimit(engine::Vec3 position, const engine::GameObject* enemy) const;
  bool wantsToPush(const Car& car, const engine::GameObject* enemy) const;
  void watchForWalls(const Car& car, bool pushing, float dt);

  engine::Ref<GamePlay> game_;
  bool lookedUp_ = false;
  std::vector<engine::Vec3> path_;
  std::vector<engine::Vec3> candidate_;
  size_t nextCorner_ = 0;
  bool chasing_ = false;
  float sincePlan_ = 1e9f;  // so the first frame plans
  std::vector<engine::GameObject*> found_;
  std::vector<engine::Vec3> police_;
  float stuckFor_ = 0.0f;
  float recoverFor_ = 0.0f;
  engine::Vec3 recoverDirection_{0.0f};
  int recoveries_ = 0;
};

}  // namespace app
