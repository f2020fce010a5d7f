/*
 * Keeps a list of the scene's cars, turns each active one into a flat oriented footprint with a
 * height span after a physics step, and compares nearby pairs for one standing on or in another. A
 * pair found so is carried from step to step as a stay, which gives its duration; past the limit
 * it is counted once and noted. The same step checks the player's position against the play area.
 * Unloading the scene drops the cars, stays and clock start, while the faults gathered so far
 * remain.
 */
#include "tests/support/ChaseWatch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Script/AI/NpcController.h"
#include "Script/Manager/GamePlay.h"
#include "Script/Scene/Waypoint.h"
#include "Script/Tags.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace test {

namespace {

// Footprints that overlap by less than this are two cars pressed side by side, which the solver
// leaves a little sunk into each other; more means one stands in or on the other.
constexpr float kFootprintOverlap = 0.25f;
// Hulls overlapping this deep on the ground have merged into one lump.
constexpr float kSunk = 0.6f;
constexpr int kGatherEvery = 12;  // physics steps; new cars appear far from the player

engine::Vec2 Flat(engine::Vec3 v) { return {v.x, v.z}; }

// A car standing on its nose has a forward axis with almost no ground part; dividing by so small a
// length would give noise or NaN, so the fallback stands in.
engine::Vec2 FlatDirection(engine::Vec3 v, engine::Vec2 fallback) {
  engine::Vec2 flat = Flat(v);
  float length = glm::length(flat);
  return length > 1e-4f ? flat / length : fallback;
}

// How far two footprints reach into each other along the axis that separates them best; zero or
// less when they are apart.
template <class Footprint>
float OverlapDepth(const Footprint& a, const Footprint& b) {
  engine::Vec2 d = b.centre - a.centre;
  float depth = 1e9f;
  for (engine::Vec2 axis : {a.across, a.along, b.across, b.along}) {
    // The half extent of each rectangle's shadow on this axis. Two level, aligned cars with half
    // widths of 1 whose centres lie 1.5 apart sideways overlap by 1 + 1 - 1.5 = 0.5 on the across
    // axis.
    float ra = a.halfWidth * std::fabs(glm::dot(a.across, axis)) + a.halfLength * std::fabs(glm::dot(a.along, axis));
    float rb = b.halfWidth * std::fabs(glm::dot(b.across, axis)) + b.halfLength * std::fabs(glm::dot(b.along, axis));
    depth = std::min(depth, ra + rb - std::fabs(glm::dot(d, axis)));
  }
  return depth;
}

std::string Where(engine::Vec3 p) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
  return text;
}

std::string At(float seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", seconds);
  return text;
}

}  // namespace

// The emptied game_ makes the next step look the game up again and restart the clock. hulls_,
// nextStays_ and player_ may still point into the old scene, but watchMounts() resets each before
// reading it.
void ChaseWatch::sceneUnloaded() {
  game_ = {};
  cars_.clear();
  stays_.clear();
  routesGathered_ = false;
  playerOutside_ = false;
  steps_ = 0;
}

void ChaseWatch::physicsStep(float dt) {
  if (!game_) {
    game_ = engine::Engine::current().world().findComponent<GamePlay>();
    if (!game_) return;
    time_ = static_cast<float>(engine::Time::sinceSceneLoad());
  }
  if (GamePlay::GameEnd || !game_->player) return;
  time_ += dt;
  faults_.secondsWatched += dt;
  // The count is tested before it grows, so a scene's first step gathers at once and watchMounts()
  // has cars to measure; the next gatherings come at steps 12 and 24.
  if (steps_++ % kGatherEvery == 0) gatherCars();
  watchMounts(dt);
  watchPlayer();
}

// Adds to the list without duplicates and keeps cars that no longer turn up in a source, so one
// that loses its tag is still watched.
void ChaseWatch::gatherCars() {
  engine::World& world = engine::Engine::current().world();
  auto add = [&](engine::GameObject* car) {
    if (car && std::find(cars_.begin(), cars_.end(), car) == cars_.end()) cars_.push_back(car);
  };
  add(&game_->player->gameObject());
  std::vector<engine::GameObject*> tagged;
  world.findAllWithTag(kTagEnemy, tagged);
  for (engine::GameObject* car : tagged) add(car);
  if (!routesGathered_) {
    routesGathered_ = true;
    if (auto* npcs = world.findComponent<NpcController>()) {
      for (auto& npc : npcs->NPCs) add(npc.get());
    }
  }
  // Routes are numbered from 0 without gaps: the first missing name, or one without a Waypoint,
  // ends the search.
  for (int r = 0;; ++r) {
    engine::GameObject* route = world.findByName("TrafficRoute" + std::to_string(r));
    Waypoint* waypoint = route ? route->getComponent<Waypoint>() : nullptr;
    if (!waypoint) break;
    for (auto& car : waypoint->CurrentCars) add(car.get());
  }
  std::erase_if(cars_, [](const engine::Ref<engine::GameObject>& car) { return !car; });
}

bool ChaseWatch::measure(const engine::GameObject& car, Hull& hull) {
  auto* box = car.getComponent<engine::BoxCollider>();
  if (!car.activeInHierarchy() || !box || box->isTrigger() || !box->enabled()) return false;
  const engine::Transform& t = car.transform();
  const engine::Vec3 centre = t.transformPoint(box->center());
  const engine::Vec3 half = box->size() * 0.5f;
  const engine::Vec3 r = t.right(), u = t.up(), f = t.forward();
  // The half height of a tilted box is the sum of its half sizes, each weighted by how upright its
  // axis is. Half sizes (1, 0.5, 2) give 0.5 when level and 1 when rolled onto a side.
  const float halfHeight = std::fabs(r.y) * half.x + std::fabs(u.y) * half.y + std::fabs(f.y) * half.z;
  hull = {&car,   Flat(centre), FlatDirection(r, {1.0f, 0.0f}), FlatDirection(f, {0.0f, 1.0f}),
          half.x, half.z,       centre.y - halfHeight,          centre.y + halfHeight};
  return true;
}

// A police or enemy car and the player's car, sunk into each other, move as one lump.
bool ChaseWatch::rammerAndPlayer(const Hull& a, const Hull& b) const {
  auto rammer = [](const Hull& h) { return h.car->tag() == kTagEnemy; };
  return (a.car == player_ && rammer(b)) || (b.car == player_ && rammer(a));
}

void ChaseWatch::watchMounts(float dt) {
  hulls_.clear();
  player_ = &game_->player->gameObject();
  for (auto& car : cars_) {
    if (Hull hull; car && measure(*car, hull)) hulls_.push_back(hull);
  }
  // Swept along x, so only cars side by side are compared.
  std::sort(hulls_.begin(), hulls_.end(), [](const Hull& a, const Hull& b) { return a.centre.x < b.centre.x; });
  nextStays_.clear();
  for (size_t i = 0; i < hulls_.size(); ++i) {
    for (size_t j = i + 1; j < hulls_.size(); ++j) {
      const Hull& a = hulls_[i];
      const Hull& b = hulls_[j];
      // Each footprint fits in a circle of half its diagonal, so centres further apart than both
      // radii together cannot overlap, and the axis test is spared.
      const float reach = std::hypot(a.halfWidth, a.halfLength) + std::hypot(b.halfWidth, b.halfLength);
      if (b.centre.x - a.centre.x > reach) break;
      if (glm::length(b.centre - a.centre) <= reach) judge(a, b, dt);
    }
  }
  // Only pairs judged at fault in this step survive the swap; two cars that part and touch again
  // begin a new stay.
  std::swap(stays_, nextStays_);
}

void ChaseWatch::judge(const Hull& a, const Hull& b, float dt) {
  const float depth = OverlapDepth(a, b);
  if (depth <= kFootprintOverlap) return;
  if (!engine::PhysicsWorld::get().layersCollide(a.car->layer(), b.car->layer())) return;  // they pass through
  const Hull& upper = a.bottom >= b.bottom ? a : b;
  const Hull& lower = a.bottom >= b.bottom ? b : a;
  // With a lower car spanning 0 to 1.5 in height, the other rides on it once its bottom is above
  // 0.75.
  const bool riding = upper.bottom - lower.bottom > 0.5f * (lower.top - lower.bottom);
  if (!riding && !(depth > kSunk && rammerAndPlayer(a, b))) return;
  Stay stay{upper.car, lower.car, time_, false};
  // A known pair keeps its start time and its counted flag. The roles must match too, so cars that
  // swap places start afresh.
  for (const Stay& s : stays_) {
    if (s.upper == stay.upper && s.lower == stay.lower) stay = s;
  }
  // The current step is included, so a stay seen in one step lasts dt and not zero.
  const float lasted = time_ - stay.since + dt;
  faults_.longestMount = std::max(faults_.longestMount, lasted);
  if (!stay.counted && lasted > kLongestMount) {
    stay.counted = true;
    ++faults_.mounts;
    faults_.notes.push_back(At(stay.since) + ": " + upper.car->name() + (riding ? " on " : " inside ") +
                            lower.car->name() + " at " + Where(upper.car->transform().position()));
  }
  nextStays_.push_back(stay);
}

void ChaseWatch::watchPlayer() {
  engine::Vec3 p = game_->player->position();
  const content::Box& area = playArea_;
  const bool outside =
      std::fabs(p.x - area.center.x) > 0.5f * area.size.x || std::fabs(p.z - area.center.z) > 0.5f * area.size.z;
  if (outside && !playerOutside_) {
    ++faults_.outOfArea;
    faults_.notes.push_back(At(time_) + ": the player's car left the play area at " + Where(p));
  }
  // Stored on every watched step, so coming back inside arms the count for the next exit.
  playerOutside_ = outside;
}

}  // namespace test
