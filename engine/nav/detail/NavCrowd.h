#pragma once
// Detour's crowd over a loaded mesh: local steering, separation and avoidance for every agent, with
// paths planned here so that a destination moved every step only nudges the end of the corridor.
#include <DetourCrowd.h>

#include <memory>
#include <optional>

#include "engine/core/Math.h"
#include "engine/nav/detail/NavQuery.h"

namespace engine::detail {

struct CrowdAgentParams {
  float speed = 0.0f;  // the top speed this step; 0 brakes to a halt
  float acceleration = 0.0f;
  float radius = 0.0f;
  float height = 0.0f;
};

struct Retarget {
  Vec3 destination{0.0f};  // where the agent now heads: the target's nearest reachable mesh point
  bool fullPlan = false;   // the whole path was searched again
};

class NavCrowd {
 public:
  static constexpr int kMaxAgents = 128;
  static constexpr float kMaxAgentRadius = 3.0f;

  explicit NavCrowd(const NavQuery& query);
  bool valid() const { return crowd_ != nullptr; }

  /// A new agent at the mesh point nearest `position`, or off the mesh if none is near; -1 when full.
  int add(Vec3 position, const CrowdAgentParams& params);
  void remove(int slot);
  void setParams(int slot, const CrowdAgentParams& params);
  /// Puts the agent on the mesh point nearest `position`, dropping its path; false if none is near.
  bool place(int slot, Vec3 position);
  /// Moves the agent to where its object really is (a body pushed by contacts, a script's move).
  /// False when the object is so far away that the agent was placed afresh and lost its path.
  bool follow(int slot, Vec3 position);
  /// The agent's current velocity, for a body whose contacts changed it.
  void setVelocity(int slot, Vec3 velocity);
  /// Heads for the mesh point nearest `target`. With `nudge`, a target close to the current one only
  /// slides the end of the path along the surface; otherwise, or when that fails, a new path is
  /// searched. Nothing changes when no mesh is near the target.
  std::optional<Retarget> retarget(int slot, Vec3 target, bool nudge);
  void update(float dt);

  bool walking(int slot) const;
  Vec3 position(int slot) const;
  Vec3 velocity(int slot) const;
  Vec3 desiredVelocity(int slot) const;
  float remainingDistance(int slot) const;

 private:
  struct CrowdDeleter {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
  };
  dtCrowdAgentParams detourParams(const CrowdAgentParams& params) const;
  bool nudgeTarget(dtCrowdAgent& agent, Vec3 target);
  std::optional<Vec3> planPath(dtCrowdAgent& agent, NavPoint target);
  std::optional<NavPoint> nearestToTarget(Vec3 target);

  const NavQuery& query_;
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd_;
  // Agents chasing one object ask for the same target in a step; one search answers them all.
  struct TargetSearch {
    Vec3 target;
    std::optional<NavPoint> nearest;
  };
  std::optional<TargetSearch> lastTarget_;
};

}  // namespace engine::detail
