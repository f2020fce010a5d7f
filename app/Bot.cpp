#include "app/Bot.h"

#include <algorithm>
#include <cmath>

#include "Script/AI/PoliceCar.h"
#include "Script/Controller/MyJoystick.h"
#include "Script/GUI/Indicator.h"
#include "Script/Manager/GamePlay.h"
#include "Script/Player/Car.h"
#include "Script/Player/WeaponTarget.h"
#include "Script/Tags.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/RigidBody.h"

namespace app {

namespace {

using engine::Vec3;

constexpr float kChasePlanPeriod = 0.5f;   // the enemy moves on, so its path is renewed often
constexpr float kEscapePlanPeriod = 1.5f;  // the police move on too, but a goal needs time to pay off
constexpr float kRetryPeriod = 0.25f;      // after a plan that led nowhere, or a path used up
constexpr float kCornerReach = 4.0f;       // a corner this close counts as passed
constexpr int kEscapeDirections = 12;
constexpr float kEscapeDistance = 120.0f;   // far enough that the goal is never reached between plans
constexpr float kEscapeSnap = 40.0f;        // how far from a wanted point its road may lie
constexpr float kDangerLength = 80.0f;      // the stretch of an escape path the police must stay clear of
constexpr float kSafeClearance = 40.0f;     // police farther than this from that stretch do not matter
constexpr float kAheadPreference = 30.0f;   // score for a goal straight ahead, against a U-turn
constexpr float kKeepMovingSpeed = 8.0f;    // the police armour drains a car slower than 5
constexpr float kDangerDistance = 7.0f;     // a police car this close is about to pin the car
constexpr float kClearAhead = 8.0f;         // the road a way out must offer
constexpr float kLookAhead = 0.6f;          // seconds of travel that must stay on the road
constexpr float kBraking = 25.0f;           // what the brakes take off in a second, with margin
constexpr float kSharpCornerSpeed = 14.0f;  // a right angle taken faster slides into the kerb
constexpr float kStraightSpeed = 45.0f;     // above the top speed: no corner at all
constexpr size_t kCornersAhead = 3;
constexpr float kFollowDistance = 12.0f;  // behind the enemy, in the turret's range, clear of a ram
constexpr float kFollowSpeed = 14.0f;     // about the enemies' pace
constexpr float kStuckSpeed = 1.5f;
constexpr float kStuckTime = 0.7f;
constexpr float kRecoverTime = 0.8f;

Vec3 Flat(Vec3 v) { return Vec3(v.x, 0.0f, v.z); }

float FlatDistance(Vec3 a, Vec3 b) { return glm::length(Flat(b - a)); }

Vec3 FlatDirection(Vec3 from, Vec3 to) {
  Vec3 d = Flat(to - from);
  float length = glm::length(d);
  return length > 1e-4f ? d / length : Vec3(0.0f);
}

Vec3 Turned(Vec3 direction, float degrees) {
  float c = std::cos(degrees * engine::kDeg2Rad), s = std::sin(degrees * engine::kDeg2Rad);
  return Vec3(direction.x * c + direction.z * s, 0.0f, direction.z * c - direction.x * s);
}

engine::NavMeshSystem* Nav() { return engine::Engine::current().system<engine::NavMeshSystem>(); }

bool RoadReaches(Vec3 from, Vec3 to) {
  engine::NavMeshSystem* nav = Nav();
  return nav && nav->isStraightPathClear(from, to);
}

// The speed at which a turn from `a` over `b` toward `c` can be held: full speed straight on,
// kSharpCornerSpeed at a right angle or sharper.
float CornerSpeed(Vec3 a, Vec3 b, Vec3 c) {
  float cosine = glm::dot(FlatDirection(a, b), FlatDirection(b, c));
  return kSharpCornerSpeed + (kStraightSpeed - kSharpCornerSpeed) * std::clamp(cosine, 0.0f, 1.0f);
}

// The fastest one may go now and still be down to `speed` after braking over `room`.
float ArrivalSpeed(float speed, float room) { return std::sqrt(speed * speed + 2.0f * kBraking * room); }

float SegmentDistance(Vec3 point, Vec3 a, Vec3 b) {
  Vec3 ab = Flat(b - a), ap = Flat(point - a);
  float length2 = glm::dot(ab, ab);
  float t = length2 > 1e-6f ? std::clamp(glm::dot(ap, ab) / length2, 0.0f, 1.0f) : 0.0f;
  return glm::length(ap - ab * t);
}

}  // namespace

void Bot::sceneUnloaded() { *this = Bot(); }

// Room for the longest path up front, so a new longest route late in a game allocates nothing.
Bot::Bot() {
  path_.reserve(engine::NavMeshSystem::kMaxPathCorners);
  candidate_.reserve(engine::NavMeshSystem::kMaxPathCorners);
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

// A recovery manoeuvre first, then getting out of a police car's reach, then the planned route.
void Bot::drive(Car& car, MyJoystick& stick, float dt) {
  Vec3 position = car.transform().position();
  findPolice();
  engine::GameObject* enemy = markedEnemy();
  Vec3 direction = route(position, enemy, dt);
  const Vec3* police = nearestPolice(position);
  if (police && FlatDistance(position, *police) < kDangerDistance && car.m_Rigidbody->speed() < kKeepMovingSpeed) {
    direction = awayFrom(position, *police);
  }
  if (recoverFor_ > 0.0f) direction = recoverDirection_;
  recoverFor_ = std::max(recoverFor_ - dt, 0.0f);
  bool push = direction != Vec3(0.0f) && wantsToPush(car, enemy);
  stick.inputVector = direction;
  stick.Move = push ? 1 : 0;
  watchForWalls(car, push, dt);
}

// Toward the next corner of the planned path; re-planned on a period, when the path is used up,
// and when the chase begins or ends.
Vec3 Bot::route(Vec3 position, const engine::GameObject* enemy, float dt) {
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
  return enemy && enemy->tag() == kTagEnemy ? enemy : nullptr;
}

void Bot::findPolice() {
  police_.clear();
  found_.clear();  // the search appends
  engine::Objects::FindAllWithTag(kTagEnemy, found_);
  for (engine::GameObject* o : found_) {
    if (o->getComponent<PoliceCar>()) police_.push_back(o->transform().position());
  }
}

void Bot::plan(Vec3 position, const engine::GameObject* enemy) {
  sincePlan_ = 0.0f;
  chasing_ = enemy != nullptr;
  nextCorner_ = 0;
  engine::NavMeshSystem* nav = Nav();
  Vec3 goal = enemy ? enemy->transform().position() : escapeGoal(position);
  if (!nav || !nav->findPath(position, goal, path_)) path_.clear();
}

void Bot::passCorners(Vec3 position) {
  while (nextCorner_ < path_.size() && FlatDistance(position, path_[nextCorner_]) < kCornerReach) ++nextCorner_;
}

// Of the road points on a ring around the car, the one whose way there keeps farthest from the
// police, with a preference for what lies ahead, so the car does not turn back into its chasers.
// Ground too small for the ring is searched again on one half its size.
Vec3 Bot::escapeGoal(Vec3 position) {
  engine::NavMeshSystem* nav = Nav();
  Vec3 heading = FlatDirection(Vec3(0.0f), game_->player->forward());
  Vec3 best = position;
  float bestScore = -1e9f;
  for (float distance = kEscapeDistance; nav && best == position && distance > kEscapeSnap; distance *= 0.5f) {
    for (int i = 0; i < kEscapeDirections; ++i) {
      Vec3 direction = Turned(engine::kForward, static_cast<float>(i) * 360.0f / kEscapeDirections);
      std::optional<Vec3> road = nav->findNearest(position + direction * distance, kEscapeSnap);
      if (!road || !nav->findPath(position, *road, candidate_)) continue;
      float score = clearanceFromPolice(candidate_) + kAheadPreference * glm::dot(direction, heading);
      if (score > bestScore) {
        bestScore = score;
        best = *road;
      }
    }
  }
  return best;
}

// How near the police come to the first stretch of a path (capped: far away is simply safe).
float Bot::clearanceFromPolice(const std::vector<Vec3>& path) const {
  float nearest = kSafeClearance;
  float travelled = 0.0f;
  for (size_t k = 1; k < path.size() && travelled < kDangerLength; ++k) {
    for (Vec3 p : police_) nearest = std::min(nearest, SegmentDistance(p, path[k - 1], path[k]));
    travelled += FlatDistance(path[k - 1], path[k]);
  }
  return nearest;
}

const Vec3* Bot::nearestPolice(Vec3 point) const {
  const Vec3* nearest = nullptr;
  for (const Vec3& p : police_) {
    if (!nearest || FlatDistance(point, p) < FlatDistance(point, *nearest)) nearest = &p;
  }
  return nearest;
}

// Straight away from the danger, or the nearest turn from that which the road allows.
Vec3 Bot::awayFrom(Vec3 position, Vec3 danger) const {
  Vec3 away = FlatDirection(danger, position);
  for (float turn : {0.0f, 45.0f, -45.0f, 90.0f, -90.0f, 135.0f, -135.0f}) {
    Vec3 d = Turned(away, turn);
    if (RoadReaches(position, position + d * kClearAhead)) return d;
  }
  return away;
}

// The fastest speed from which the car can still take the next corners of its path, and, in a
// chase, fall in behind the enemy rather than ram it (a ram costs health).
float Bot::speedLimit(Vec3 position, const engine::GameObject* enemy) const {
  float limit = kStraightSpeed;
  float travelled = 0.0f;
  Vec3 from = position;
  for (size_t k = nextCorner_; k < path_.size() && k < nextCorner_ + kCornersAhead; ++k) {
    travelled += FlatDistance(from, path_[k]);
    float pass = k + 1 < path_.size() ? CornerSpeed(from, path_[k], path_[k + 1]) : kSharpCornerSpeed;
    limit = std::min(limit, ArrivalSpeed(pass, travelled));
    from = path_[k];
  }
  if (enemy) {
    float gap = FlatDistance(position, enemy->transform().position()) - kFollowDistance;
    limit = std::min(limit, ArrivalSpeed(kFollowSpeed, std::max(gap, 0.0f)));
  }
  return limit;
}

// Always on the way while slow (the police armour drains a car that dawdles); otherwise only as
// fast as the coming corners allow, and never on where the next moments of travel would leave the
// road (the harbour's edge).
bool Bot::wantsToPush(const Car& car, const engine::GameObject* enemy) const {
  Vec3 position = car.transform().position();
  Vec3 velocity = car.m_Rigidbody->velocity();
  float speed = glm::length(Flat(velocity));
  if (speed < kKeepMovingSpeed) return true;
  return RoadReaches(position, position + Flat(velocity) * kLookAhead) && speed < speedLimit(position, enemy);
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
