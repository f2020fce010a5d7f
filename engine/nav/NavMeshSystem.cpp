#include "engine/nav/NavMeshSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/detail/NavBake.h"
#include "engine/nav/detail/NavCrowd.h"
#include "engine/nav/detail/NavQuery.h"
#include "engine/nav/detail/NavTileCache.h"
#include "engine/platform/Assets.h"

namespace engine {

namespace {
// A destination set every step slides the end of the path; a full search now and then keeps the
// path from trailing every twist the target took.
constexpr float kFullPlanInterval = 1.0f;
// The crowd steers every other physics step, 25 times a second, which is quick enough for a car;
// its corners, shortcuts and avoidance cost as much as the rest of a step. In between, bodies keep
// the velocity it chose, and objects moved through their transform go on toward where it put them.
constexpr int kStepsPerCrowdUpdate = 2;
constexpr float kMinTurningSpeed = 0.1f;  // slower than this the heading is noise, so it is kept
constexpr float kStartSearch = 2.0f;      // how far from the mesh isStraightPathClear's start may lie
constexpr float kPathEndSearch = 8.0f;    // how far from the mesh findPath's ends may lie (a car at the kerb)

// Where meshes are found and kept belongs to the installation and the data directory, so every
// engine of the process shares it (a game re-run in a second engine reads the same meshes).
std::filesystem::path& ShippedDirectory() {
  static std::filesystem::path directory = Assets::bakedDirectory();
  return directory;
}

std::filesystem::path& CacheDirectory() {
  static std::filesystem::path directory;
  return directory;
}

// The shipped tile for this geometry, else the one stored by an earlier start, else a fresh bake,
// stored for next time (failing to store only costs a bake then, so it is silent). A file under
// another key, or a damaged one, is passed over: the key covers the geometry and the settings.
detail::NavTileData BakeOrLoad(const std::vector<float>& vertices, const std::vector<int>& triangles,
                               const NavBakeSettings& settings) {
  const std::filesystem::path& shipped = ShippedDirectory();
  const std::filesystem::path& cache = CacheDirectory();
  if (shipped.empty() && cache.empty()) return detail::BakeNavTile(vertices, triangles, settings);
  const uint64_t key = detail::NavBakeKey(vertices, triangles, settings);
  for (const std::filesystem::path* directory : {&shipped, &cache}) {
    if (directory->empty()) continue;
    if (detail::NavTileData stored = detail::LoadCachedTile(*directory, key)) return stored;
  }
  detail::NavTileData tile = detail::BakeNavTile(vertices, triangles, settings);
  detail::StoreCachedTile(cache, key, tile);
  return tile;
}

// How agents move bodies is the content's wiring of two layers, the same for every engine.
NavBodyDriverFactory& BodyDriverFactory() {
  static NavBodyDriverFactory factory;
  return factory;
}

// The turn, in degrees, toward the direction of travel that fits in `maxDegrees`.
float TurnToward(float currentYaw, Vec3 velocity, float maxDegrees) {
  if (glm::length(Vec2(velocity.x, velocity.z)) < kMinTurningSpeed) return 0.0f;
  float heading = std::atan2(velocity.x, velocity.z) * kRad2Deg;
  float delta = std::remainder(heading - currentYaw, 360.0f);
  return Clamp(delta, -maxDegrees, maxDegrees);
}
}  // namespace

struct NavMeshSystem::Impl {
  std::vector<float> vertices;  // x, y, z per vertex
  std::vector<int> triangles;
  std::unique_ptr<detail::NavQuery> query;
  std::unique_ptr<detail::NavCrowd> crowd;  // declared after the query it steers on, so freed first

  detail::CrowdAgentParams paramsOf(const NavAgent& a, float height, float speed) const {
    return {speed, a.acceleration, a.radius, height};
  }
};

NavMeshSystem::NavMeshSystem() : impl_(std::make_unique<Impl>()) {}
NavMeshSystem::~NavMeshSystem() = default;

NavMeshSystem& NavMeshSystem::get() {
  Engine& engine = Engine::current();
  if (NavMeshSystem* system = engine.system<NavMeshSystem>()) return *system;
  return engine.addSystem(std::make_unique<NavMeshSystem>());
}

void NavMeshSystem::addWalkableGeometry(const std::vector<Vec3>& vertices, const std::vector<uint32_t>& indices) {
  const size_t base = impl_->vertices.size() / 3;
  for (Vec3 v : vertices) impl_->vertices.insert(impl_->vertices.end(), {v.x, v.y, v.z});
  size_t skipped = indices.size() % 3 ? 1 : 0;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    if (std::max({indices[i], indices[i + 1], indices[i + 2]}) >= vertices.size()) {
      ++skipped;
      continue;
    }
    for (size_t k = 0; k < 3; ++k) impl_->triangles.push_back(static_cast<int>(base + indices[i + k]));
  }
  if (skipped) {
    LogWarning("navigation: skipped " + std::to_string(skipped) + " walkable triangle(s) with missing vertices");
  }
}

bool NavMeshSystem::bake(const NavBakeSettings& settings) {
  settings_ = settings;
  impl_->crowd.reset();
  impl_->query.reset();
  for (NavAgent* a : agents_) a->crowdSlot_ = -1;
  detail::NavTileData tile = BakeOrLoad(impl_->vertices, impl_->triangles, settings);
  if (!tile) return false;
  auto query = std::make_unique<detail::NavQuery>();
  auto crowd = query->load(std::move(tile)) ? std::make_unique<detail::NavCrowd>(*query) : nullptr;
  if (!crowd || !crowd->valid()) {
    LogWarning("navigation: the baked mesh could not be loaded");
    return false;
  }
  impl_->query = std::move(query);
  impl_->crowd = std::move(crowd);
  for (NavAgent* a : agents_) place(*a);
  return true;
}

bool NavMeshSystem::bakeInto(const std::filesystem::path& directory, const NavBakeSettings& settings) const {
  detail::NavTileData tile = detail::BakeNavTile(impl_->vertices, impl_->triangles, settings);
  if (!tile) return false;
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  const uint64_t key = detail::NavBakeKey(impl_->vertices, impl_->triangles, settings);
  if (detail::StoreCachedTile(directory, key, tile)) return true;
  LogWarning("navigation: the baked mesh could not be written into " + directory.string());
  return false;
}

void NavMeshSystem::setShippedDirectory(const std::filesystem::path& directory) { ShippedDirectory() = directory; }

void NavMeshSystem::setCacheDirectory(const std::filesystem::path& directory) { CacheDirectory() = directory; }

bool NavMeshSystem::hasMesh() const { return impl_->crowd != nullptr; }

std::optional<Vec3> NavMeshSystem::findNearest(Vec3 point, float maxDistance) const {
  if (!impl_->query) return std::nullopt;
  std::optional<detail::NavPoint> found = impl_->query->nearest(point, maxDistance);
  if (!found) return std::nullopt;
  return found->position;
}

bool NavMeshSystem::isStraightPathClear(Vec3 from, Vec3 to) const {
  return impl_->query && impl_->query->straightPathClear(from, to, kStartSearch);
}

static_assert(NavMeshSystem::kMaxPathCorners == detail::NavQuery::kMaxPath, "a corner per polygon at most");

bool NavMeshSystem::findPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const {
  corners.clear();
  if (!impl_->query) return false;
  const detail::NavQuery& q = *impl_->query;
  std::optional<detail::NavPoint> start = q.nearest(from, kPathEndSearch);
  std::optional<detail::NavPoint> end = q.nearest(to, kPathEndSearch);
  if (!start || !end) return false;
  dtPolyRef path[detail::NavQuery::kMaxPath];
  int polygons = q.findPath(*start, *end, path);
  if (polygons == 0) return false;
  Vec3 points[detail::NavQuery::kMaxPath];
  int count = q.straightPath(*start, *end, path, polygons, points);
  corners.assign(points, points + count);
  return count > 0;
}

void NavMeshSystem::clear() {
  impl_->crowd.reset();
  impl_->query.reset();
  impl_->vertices.clear();
  impl_->triangles.clear();
  for (NavAgent* a : agents_) a->crowdSlot_ = -1;
}

void NavMeshSystem::addAgent(NavAgent& agent) {
  agents_.push_back(&agent);
  if (impl_->crowd) place(agent);
}

void NavMeshSystem::removeAgent(NavAgent& agent) {
  if (agent.crowdSlot_ >= 0 && impl_->crowd) impl_->crowd->remove(agent.crowdSlot_);
  agent.crowdSlot_ = -1;
  agent.body_.reset();
  agent.bodyResolved_ = false;
  std::erase(agents_, &agent);
}

void NavMeshSystem::place(NavAgent& agent) {
  agent.crowdSlot_ =
      impl_->crowd->add(agent.transform().position(), impl_->paramsOf(agent, settings_.agentHeight, agent.speed));
  if (agent.crowdSlot_ < 0) {
    LogWarning("navigation: more than " + std::to_string(detail::NavCrowd::kMaxAgents) + " agents; '" +
               agent.gameObject().name() + "' stays where it is");
  }
  agent.destinationPending_ = agent.hasDestination_;
}

void NavMeshSystem::warp(NavAgent& agent, Vec3 position) {
  if (agent.crowdSlot_ < 0 || !impl_->crowd) return;
  if (!impl_->crowd->place(agent.crowdSlot_, position)) return;
  if (!agent.body_) agent.transform().setPosition(impl_->crowd->position(agent.crowdSlot_));
  agent.stride_ = Vec3(0.0f);
  agent.destinationPending_ = agent.hasDestination_;
}

void NavMeshSystem::physicsStep(float dt) {
  if (!impl_->crowd) return;
  // An empty crowd starts its rhythm afresh, so the same agents set going the same way move the same.
  if (agents_.empty()) {
    stepsToCrowdUpdate_ = 0;
    return;
  }
  if (stepsToCrowdUpdate_-- == 0) {
    stepsToCrowdUpdate_ = kStepsPerCrowdUpdate - 1;
    const float crowdDt = dt * kStepsPerCrowdUpdate;
    for (NavAgent* a : agents_) prepare(*a, crowdDt);
    impl_->crowd->update(crowdDt);
    for (NavAgent* a : agents_) steer(*a, crowdDt);
  }
  for (NavAgent* a : agents_) carry(*a, dt);
}

void NavMeshSystem::prepare(NavAgent& a, float dt) {
  if (!a.bodyResolved_) {
    // Looked up at the first step rather than when switched on, so the body may be added after the agent.
    a.body_ = BodyDriverFactory() ? BodyDriverFactory()(a.gameObject()) : nullptr;
    a.bodyResolved_ = true;
  }
  if (a.crowdSlot_ < 0) return;
  detail::NavCrowd& crowd = *impl_->crowd;
  const int slot = a.crowdSlot_;
  Vec3 at = a.body_ ? a.body_->position() : a.transform().position();
  // An agent off the mesh, or whose object was carried far away, starts afresh where the object is.
  bool lost = !crowd.walking(slot) || !crowd.follow(slot, at);
  if (lost && !crowd.walking(slot) && !crowd.place(slot, at)) return;
  if (lost) a.destinationPending_ = a.hasDestination_;
  if (a.body_) crowd.setVelocity(slot, a.body_->velocity());
  a.sinceFullPlan_ += dt;
  if (a.destinationPending_) {
    a.destinationPending_ = false;
    if (auto r = crowd.retarget(slot, a.destination_, a.sinceFullPlan_ < kFullPlanInterval)) {
      a.destination_ = r->destination;
      if (r->fullPlan) a.sinceFullPlan_ = 0.0f;
    }
  }
  crowd.setParams(slot, impl_->paramsOf(a, settings_.agentHeight, allowedSpeed(a)));
}

// The top speed from which the agent still halts at its stopping distance by braking at full
// acceleration, so it neither overshoots nor crawls in.
float NavMeshSystem::allowedSpeed(const NavAgent& a) const {
  if (!a.hasDestination_) return a.speed;
  float room = impl_->crowd->remainingDistance(a.crowdSlot_) - a.stoppingDistance;
  if (room <= 0.0f) return 0.0f;
  return std::min(a.speed, std::sqrt(2.0f * std::max(a.acceleration, 0.0f) * room));
}

// A body gets the velocity and turn for the whole interval until the crowd steers again, and
// contacts may change them meanwhile; an object moved through its transform is given its share of
// the way per step.
void NavMeshSystem::steer(NavAgent& a, float dt) {
  a.stride_ = Vec3(0.0f);
  if (a.crowdSlot_ < 0 || !impl_->crowd->walking(a.crowdSlot_)) return;
  Vec3 v = impl_->crowd->velocity(a.crowdSlot_);
  if (a.body_) {
    a.body_->setVelocity(Vec3(v.x, a.body_->velocity().y, v.z));
    a.body_->setYawRate(TurnToward(Yaw(a.body_->rotation()), v, a.angularSpeed * dt) / dt);
    return;
  }
  a.stride_ = (impl_->crowd->position(a.crowdSlot_) - a.transform().position()) / float(kStepsPerCrowdUpdate);
}

void NavMeshSystem::carry(NavAgent& a, float dt) {
  if (a.body_ || a.crowdSlot_ < 0 || !impl_->crowd->walking(a.crowdSlot_)) return;
  Transform& t = a.transform();
  t.setPosition(t.position() + a.stride_);
  float turn = TurnToward(Yaw(t.rotation()), impl_->crowd->velocity(a.crowdSlot_), a.angularSpeed * dt);
  if (turn != 0.0f) t.setRotation(AngleAxis(turn, kUp) * t.rotation());
}

float NavMeshSystem::remainingDistance(const NavAgent& agent) const {
  return isOnNavMesh(agent) ? impl_->crowd->remainingDistance(agent.crowdSlot_) : 0.0f;
}

Vec3 NavMeshSystem::desiredVelocity(const NavAgent& agent) const {
  return isOnNavMesh(agent) ? impl_->crowd->desiredVelocity(agent.crowdSlot_) : Vec3(0.0f);
}

Vec3 NavMeshSystem::crowdVelocity(const NavAgent& agent) const {
  return isOnNavMesh(agent) ? impl_->crowd->velocity(agent.crowdSlot_) : Vec3(0.0f);
}

bool NavMeshSystem::isOnNavMesh(const NavAgent& agent) const {
  return agent.crowdSlot_ >= 0 && impl_->crowd && impl_->crowd->walking(agent.crowdSlot_);
}

void NavAgent::setBodyDriverFactory(NavBodyDriverFactory factory) { BodyDriverFactory() = std::move(factory); }

}  // namespace engine
