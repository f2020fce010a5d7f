#pragma once
// A navigation agent: steers its object over the navigation mesh toward a destination, keeping apart
// from other agents. An object with a body (see NavBodyDriver) is driven through the body's
// velocity, so contacts see the real speed; any other object is moved through its transform.
#include <memory>

#include "engine/core/Component.h"
#include "engine/nav/NavBodyDriver.h"

namespace engine {

class NavAgent : public Component {
 public:
  float speed = 3.5f;             ///< top speed, units per second
  float angularSpeed = 120.0f;    ///< fastest turn toward the direction of travel, degrees per second
  float acceleration = 8.0f;      ///< fastest change of velocity, units per second squared
  float stoppingDistance = 0.0f;  ///< the agent brakes once the path left is this short
  float radius = 0.5f;            ///< the room it keeps from other agents

  NavAgent() = default;

  /// Installs the process-wide lookup of the body an agent drives; an empty function means no bodies.
  static void setBodyDriverFactory(NavBodyDriverFactory factory);

  /// Heads for the mesh point nearest `target`; takes effect when the crowd next steers, so calling it
  /// every step costs little when the target moves a little.
  void setDestination(Vec3 target);
  /// Where the agent is heading: the mesh point nearest the last target (the target itself until the
  /// next physics step projects it).
  Vec3 destination() const { return destination_; }
  bool hasDestination() const { return hasDestination_; }
  /// Length of the path left: along the next corners of the path, then straight to the destination.
  /// Zero without a destination or off the mesh.
  float remainingDistance() const;
  /// The velocity the agent last steered toward (after keeping apart from others).
  Vec3 desiredVelocity() const;
  /// The object's velocity: its body's, or the agent's own when it moves the transform.
  Vec3 velocity() const;
  /// Whether the agent stands on the mesh and steers.
  bool isOnNavMesh() const;
  /// Places the agent on the mesh point nearest `position` at once, keeping its destination. A
  /// transform-moved object jumps there; a body-driven one is followed wherever its body is.
  void warp(Vec3 position);

  /// Joins the navigation layer's steering (placed on the mesh if one is baked).
  void OnEnable() override;
  /// Leaves the steering; a body is left to the simulation.
  void OnDisable() override;

 private:
  friend class NavMeshSystem;
  Vec3 destination_{0.0f};
  bool hasDestination_ = false;
  bool destinationPending_ = false;  // set since the last step; projected and planned by the next
  int crowdSlot_ = -1;
  float sinceFullPlan_ = 0.0f;
  Vec3 stride_{0.0f};  // a transform-moved object's move per physics step until the crowd steers again
  std::unique_ptr<NavBodyDriver> body_;
  bool bodyResolved_ = false;
};

}  // namespace engine
