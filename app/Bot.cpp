#include "app/Bot.h"

#include <algorithm>
#include <cmath>

#include "Script/AI/PoliceCar.h"
#include "Script/Controller/MyJoystick.h"
#include "Script/GUI/Indicator.h"
#include "Script/Manager/GamePlay.h"
#include "Script/Player/Car.h"
#include "Script/Player/WeaponTarget.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/RigidBody.h"

namespace app {

namespace {

using engine::Vec3;

constexpr float kChasePlanPeriod = 0.5f;   // the enemy moves on, so its path is renewed often
constexpr float kEscapePlanPeriod = 3.0f;  // the police move on too, but a goal needs time to pay off
constexpr float kRetryPeriod = 0.25f;      // after a plan that led nowhere, or a path used up
constexpr float kCornerReach = 4.0f;       // a corner this close counts as passed
constexpr float kGoalReach = 8.0f;         // an escape goal this close is reached: pick the next
constexpr int kEscapeDirections = 12;
constexpr float kEscapeDistance = 60.0f;
constexpr float kEscapeSnap = 25.0f;        // how far from a wanted point its road may lie
constexpr float kNoPolice = 1000.0f;        // the distance scored when there is nobody to flee
constexpr float kAheadPreference = 15.0f;   // score for a goal straight ahead, against a U-turn
constexpr float kCautiousSpeed = 10.0f;     // above this the bot looks ahead for the road's end
constexpr float kLookAhead = 0.6f;          // seconds of travel that must stay on the road
constexpr float kStuckSpeed = 1.0f;
constexpr float kStuckTime = 1.5f;
constexpr float kRecoverTime = 1.0f;

Vec3 Flat(Vec3 v) { return Vec3(v.x, 0.0f, v.z); }

Vec3 FlatDirection(Vec3 from, Vec3 to) {
  Vec3 d = Flat(to - from);
  float length = glm::length(d);
  return length > 1e-4f ? d / length : Vec3(0.0f);
}

bool RoadReaches(Vec3 from, Vec3 to) {
  engine::NavMeshSystem* nav = engine::Engine::current().system<engine::NavMeshSystem>();
  return nav && nav->isStraightPathClear(from, to);
}

}  // namespace

void Bot::sceneUnloaded() {
  *this = Bot();
}

void Bot::frame(float dt) {
  if (dt <= 0.0f) return;  // paused
  Car* car = playerCar();
  if (!car || !car->MoveStick) return;
  MyJoystick& stick = *car->MoveStick;
  if (car->death || GamePlay::GameEnd || !car->m_Rigidbody) {
    stick.inputVector = Vec3(0.0f);
    stick.Move = 0;
    if (car->ShootStick) car->ShootStick->Move = 0;
    return;
  }
  if (car->ShootStick) car->ShootStick->Move = car->WT && car->WT->MainTarget ? 1 : 0;
  drive(*car, stick, dt);
}

Car* Bot::playerCar() {
  if (!lookedUp_) {
    lookedUp_ = true;
    game_ = engine::Engine::current().world().findComponent<GamePlay>();
  }
  if (!game_ || !game_->player) return nullptr;
  return game_->player->gameObject().getComponent<Car>();
}

void Bot::drive(Car& car, MyJoystick& stick, float dt) {
  Vec3 position = car.transform().position();
  Vec3 direction = recoverFor_ > 0.0f ? recoverDirection_ : steering(position, dt);
  recoverFor_ = std::max(recoverFor_ - dt, 0.0f);
  bool push = direction != Vec3(0.0f) && !tooFastForTheRoad(position, car.m_Rigidbody->velocity());
  stick.inputVector = direction;
  stick.Move = push ? 1 : 0;
  watchForWalls(car, push, dt);
}

// Toward the next corner of the planned path; re-planned on a period, when the path is used up,
// and when the chase begins or ends.
Vec3 Bot::steering(Vec3 position, float dt) {
  engine::GameObject* enemy = markedEnemy();
  sincePlan_ += dt;
  passCorners(position);
  bool usedUp = nextCorner_ >= path_.size();
  float period = enemy ? kChasePlanPeriod : kEscapePlanPeriod;
  if (chasing_ != (enemy != nullptr) || sincePlan_ >= period || (usedUp && sincePlan_ >= kRetryPeriod)) {
    plan(position, enemy);
    passCorners(position);
  }
  if (nextCorner_ < path_.size()) return FlatDirection(position, path_[nextCorner_]);
  // At the end of the chase's road: straight at the enemy, if the road reaches it.
  if (enemy && RoadReaches(position, enemy->transform().position())) {
    return FlatDirection(position, enemy->transform().position());
  }
  return Vec3(0.0f);  // no road to take: wait rather than guess
}

// The marked enemy while it is still one; a wreck is no longer worth the chase.
engine::GameObject* Bot::markedEnemy() const {
  engine::GameObject* enemy = game_->enemy.get();
  if (!enemy && game_->indicator && game_->indicator->target) enemy = &game_->indicator->target->gameObject();
  return enemy && enemy->tag() == "Enemy" ? enemy : nullptr;
}

void Bot::plan(Vec3 position, const engine::GameObject* enemy) {
  sincePlan_ = 0.0f;
  chasing_ = enemy != nullptr;
  ++plans_;
  Vec3 goal = enemy ? enemy->transform().position() : escapeGoal(position);
  engine::NavMeshSystem* nav = engine::Engine::current().system<engine::NavMeshSystem>();
  if (!nav || !nav->findPath(position, goal, path_)) path_.clear();
  nextCorner_ = 0;
}

void Bot::passCorners(Vec3 position) {
  while (nextCorner_ < path_.size() && glm::distance(Flat(position), Flat(path_[nextCorner_])) < kCornerReach) {
    ++nextCorner_;
  }
}

// The road point on a ring around the car that lies farthest from the nearest police car, with a
// preference for what lies ahead, so the car does not turn back into its chasers.
Vec3 Bot::escapeGoal(Vec3 position) {
  police_.clear();
  found_.clear();  // the search appends
  engine::Objects::FindAllWithTag("Enemy", found_);
  for (engine::GameObject* o : found_) {
    if (o->getComponent<PoliceCar>()) police_.push_back(o->transform().position());
  }
  engine::NavMeshSystem* nav = engine::Engine::current().system<engine::NavMeshSystem>();
  Vec3 heading = game_->player ? FlatDirection(Vec3(0.0f), game_->player->forward()) : Vec3(0.0f);
  Vec3 best = position;
  float bestScore = -1e9f;
  for (int i = 0; i < kEscapeDirections; ++i) {
    float angle = (static_cast<float>(i) + 0.5f * static_cast<float>(plans_ % 2)) * 360.0f / kEscapeDirections;
    Vec3 direction(std::sin(angle * engine::kDeg2Rad), 0.0f, std::cos(angle * engine::kDeg2Rad));
    std::optional<Vec3> road = nav ? nav->findNearest(position + direction * kEscapeDistance, kEscapeSnap) : std::nullopt;
    if (!road || glm::distance(Flat(*road), Flat(position)) < kGoalReach) continue;
    float score = distanceToPolice(*road) + kAheadPreference * glm::dot(direction, heading);
    if (score > bestScore) {
      bestScore = score;
      best = *road;
    }
  }
  return best;
}

float Bot::distanceToPolice(Vec3 point) const {
  float nearest = kNoPolice;
  for (Vec3 p : police_) nearest = std::min(nearest, glm::distance(Flat(point), Flat(p)));
  return nearest;
}

// Where the next moments of travel would leave the road (the harbour's edge, a corner taken too
// fast) or pass the end of the way to an escape goal, the bot lets go of the stick, which brakes.
bool Bot::tooFastForTheRoad(Vec3 position, Vec3 velocity) const {
  Vec3 travel = Flat(velocity) * kLookAhead;
  if (glm::length(travel) <= kCautiousSpeed * kLookAhead) return false;
  // A chase's road ends at the enemy, which drives on: no reason to brake for it.
  bool endAhead = !chasing_ && nextCorner_ + 1 == path_.size() && glm::distance(Flat(position), Flat(path_.back())) < glm::length(travel);
  return endAhead || !RoadReaches(position, position + travel);
}

// Pushing without getting anywhere means a wall (or a car) is in the way: for a while steer back
// and to one side of the way the car points, alternating sides, then plan afresh.
void Bot::watchForWalls(const Car& car, bool pushing, float dt) {
  if (recoverFor_ > 0.0f) return;
  stuckFor_ = pushing && car.m_Rigidbody->speed() < kStuckSpeed ? stuckFor_ + dt : 0.0f;
  if (stuckFor_ < kStuckTime) return;
  stuckFor_ = 0.0f;
  Vec3 forward = FlatDirection(Vec3(0.0f), car.transform().forward());
  Vec3 right(forward.z, 0.0f, -forward.x);
  float side = recoveries_++ % 2 ? 1.0f : -1.0f;
  recoverDirection_ = FlatDirection(Vec3(0.0f), -forward + side * right);
  recoverFor_ = kRecoverTime;
  sincePlan_ = kEscapePlanPeriod;  // plan afresh once free
}

}  // namespace app
