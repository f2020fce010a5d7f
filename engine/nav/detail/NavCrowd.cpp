#include "engine/nav/detail/NavCrowd.h"

#include <DetourCommon.h>
#include <DetourPathQueue.h>

#include <algorithm>

namespace engine::detail {

namespace {
constexpr float kPlacementReach = 4.0f;     // an object this far off the mesh is still put on it
constexpr float kTargetReach = 64.0f;       // a destination this far off the mesh still projects onto it
constexpr float kNudgeReach = 4.0f;         // a target moved less than this only slides the path's end
constexpr float kNudgeTolerance = 0.05f;    // the slid end must land this close to the new target
constexpr float kFollowTolerance = 0.001f;  // closer than this the agent already is where its object is
constexpr float kLostDistance = 8.0f;       // an object further than this from its agent was teleported
constexpr float kMinRadius = 0.1f;
constexpr float kCollisionRangeRadii = 12.0f;     // neighbours within this many radii are avoided
constexpr float kOptimisationRangeRadii = 30.0f;  // corridor shortcuts looked for this far ahead
constexpr float kSeparationWeight = 2.0f;
// Avoidance refines its best velocity three times, not five: a quarter of a ring's spacing is finer
// than a car can steer within a step, and the last two refinements were a third of the crowd's cost.
constexpr unsigned char kAvoidanceDepth = 3;

float HorizontalDistance(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }
Vec3 ToVec3(const float* v) { return Vec3(v[0], v[1], v[2]); }
}  // namespace

NavCrowd::NavCrowd(const NavQuery& query) : query_(query), crowd_(dtAllocCrowd()) {
  if (crowd_ && !crowd_->init(kMaxAgents, kMaxAgentRadius, &query.mesh())) crowd_.reset();
  if (!crowd_) return;
  dtObstacleAvoidanceParams avoidance = *crowd_->getObstacleAvoidanceParams(0);
  avoidance.adaptiveDepth = kAvoidanceDepth;
  crowd_->setObstacleAvoidanceParams(0, &avoidance);
}

dtCrowdAgentParams NavCrowd::detourParams(const CrowdAgentParams& params) const {
  float radius = std::clamp(params.radius, kMinRadius, kMaxAgentRadius);
  dtCrowdAgentParams p{};
  p.radius = radius;
  p.height = params.height;
  p.maxAcceleration = std::max(params.acceleration, 0.0f);
  p.maxSpeed = std::max(params.speed, 0.0f);
  p.collisionQueryRange = radius * kCollisionRangeRadii;
  p.pathOptimizationRange = radius * kOptimisationRangeRadii;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                  DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  p.separationWeight = kSeparationWeight;
  return p;
}

int NavCrowd::add(Vec3 position, const CrowdAgentParams& params) {
  dtCrowdAgentParams p = detourParams(params);
  int slot = crowd_->addAgent(&position.x, &p);
  if (slot >= 0) place(slot, position);
  return slot;
}

void NavCrowd::remove(int slot) { crowd_->removeAgent(slot); }

void NavCrowd::setParams(int slot, const CrowdAgentParams& params) {
  dtCrowdAgentParams p = detourParams(params);
  crowd_->updateAgentParameters(slot, &p);
}

bool NavCrowd::place(int slot, Vec3 position) {
  dtCrowdAgent& ag = *crowd_->getEditableAgent(slot);
  std::optional<NavPoint> at = query_.nearest(position, kPlacementReach);
  ag.targetState = DT_CROWDAGENT_TARGET_NONE;
  ag.targetRef = 0;
  if (!at) {
    ag.state = DT_CROWDAGENT_STATE_INVALID;
    return false;
  }
  ag.corridor.reset(at->ref, &at->position.x);
  ag.boundary.reset();
  ag.partial = false;
  ag.topologyOptTime = 0.0f;
  ag.targetReplanTime = 0.0f;
  ag.nneis = 0;
  ag.ncorners = 0;
  ag.desiredSpeed = 0.0f;
  dtVset(ag.dvel, 0, 0, 0);
  dtVset(ag.nvel, 0, 0, 0);
  dtVset(ag.vel, 0, 0, 0);
  dtVset(ag.disp, 0, 0, 0);
  dtVcopy(ag.npos, &at->position.x);
  ag.state = DT_CROWDAGENT_STATE_WALKING;
  return true;
}

bool NavCrowd::follow(int slot, Vec3 position) {
  dtCrowdAgent& ag = *crowd_->getEditableAgent(slot);
  float moved = HorizontalDistance(position, ToVec3(ag.npos));
  if (moved > kLostDistance) {
    place(slot, position);
    return false;
  }
  if (moved > kFollowTolerance) {
    ag.corridor.movePosition(&position.x, &query_.query(), &query_.filter());
    dtVcopy(ag.npos, ag.corridor.getPos());
  }
  return true;
}

void NavCrowd::setVelocity(int slot, Vec3 velocity) {
  dtCrowdAgent& ag = *crowd_->getEditableAgent(slot);
  dtVset(ag.vel, velocity.x, 0.0f, velocity.z);
}

std::optional<NavPoint> NavCrowd::nearestToTarget(Vec3 target) {
  if (!lastTarget_ || lastTarget_->target != target) lastTarget_ = {target, query_.nearest(target, kTargetReach)};
  return lastTarget_->nearest;
}

std::optional<Retarget> NavCrowd::retarget(int slot, Vec3 target, bool nudge) {
  std::optional<NavPoint> to = nearestToTarget(target);
  if (!to) return std::nullopt;
  dtCrowdAgent& ag = *crowd_->getEditableAgent(slot);
  if (nudge && ag.targetState == DT_CROWDAGENT_TARGET_VALID &&
      HorizontalDistance(to->position, ToVec3(ag.targetPos)) < kNudgeReach && nudgeTarget(ag, to->position)) {
    return Retarget{ToVec3(ag.targetPos), false};
  }
  std::optional<Vec3> destination = planPath(ag, *to);
  if (!destination) return std::nullopt;
  return Retarget{*destination, true};
}

bool NavCrowd::nudgeTarget(dtCrowdAgent& ag, Vec3 target) {
  if (!ag.corridor.moveTargetPosition(&target.x, &query_.query(), &query_.filter())) return false;
  Vec3 reached = ToVec3(ag.corridor.getTarget());
  if (HorizontalDistance(reached, target) > kNudgeTolerance) return false;
  dtVcopy(ag.targetPos, &reached.x);
  ag.targetRef = ag.corridor.getLastPoly();
  return true;
}

std::optional<Vec3> NavCrowd::planPath(dtCrowdAgent& ag, NavPoint target) {
  dtPolyRef path[NavQuery::kMaxPath];
  int count = query_.findPath(NavPoint{ag.corridor.getFirstPoly(), ToVec3(ag.npos)}, target, path);
  if (count == 0) return std::nullopt;
  bool reaches = path[count - 1] == target.ref;
  bool truncated = !reaches && count == NavQuery::kMaxPath;
  Vec3 end = reaches ? target.position : query_.closestPoint(path[count - 1], target.position);
  ag.corridor.setCorridor(&end.x, path, count);
  ag.boundary.reset();
  ag.partial = !reaches;
  ag.targetState = DT_CROWDAGENT_TARGET_VALID;
  ag.targetReplan = false;
  ag.targetReplanTime = 0.0f;
  ag.targetPathqRef = DT_PATHQ_INVALID;
  // A path too long for the corridor keeps the real target, so the crowd plans the rest when the
  // agent nears the corridor's end; an unreachable target is replaced by the nearest reachable point.
  Vec3 destination = truncated ? target.position : end;
  ag.targetRef = truncated ? target.ref : path[count - 1];
  dtVcopy(ag.targetPos, &destination.x);
  return destination;
}

void NavCrowd::update(float dt) {
  crowd_->update(dt, nullptr);
  lastTarget_.reset();
}

bool NavCrowd::walking(int slot) const {
  const dtCrowdAgent* ag = crowd_->getAgent(slot);
  return ag && ag->active && ag->state == DT_CROWDAGENT_STATE_WALKING;
}

Vec3 NavCrowd::position(int slot) const { return ToVec3(crowd_->getAgent(slot)->npos); }
Vec3 NavCrowd::velocity(int slot) const { return ToVec3(crowd_->getAgent(slot)->vel); }
Vec3 NavCrowd::desiredVelocity(int slot) const { return ToVec3(crowd_->getAgent(slot)->nvel); }

float NavCrowd::remainingDistance(int slot) const {
  const dtCrowdAgent& ag = *crowd_->getAgent(slot);
  if (ag.targetState == DT_CROWDAGENT_TARGET_NONE) return 0.0f;
  // The corners are the previous step's; the target may have moved since, so it stands in for the
  // path's end corner and, when the corners stop short of the end, is added in a straight line.
  Vec3 target = ToVec3(ag.targetPos);
  Vec3 from = ToVec3(ag.npos);
  float distance = 0.0f;
  for (int i = 0; i < ag.ncorners; ++i) {
    if (ag.cornerFlags[i] & DT_STRAIGHTPATH_END) break;
    Vec3 corner = ToVec3(&ag.cornerVerts[3 * i]);
    distance += Distance(from, corner);
    from = corner;
  }
  return distance + Distance(from, target);
}

}  // namespace engine::detail
