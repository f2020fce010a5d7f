#pragma once
// The navigation layer: a mesh baked from the walkable geometry a scene registers, queries on it, and
// the steering of every navigation agent, run before the bodies move in a physics step.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/System.h"

namespace engine {

class NavAgent;

/// How the walkable geometry becomes a navigation mesh. Lengths are world units.
struct NavBakeSettings {
  float agentRadius = 1.0f;  // the mesh keeps this far from every edge of the walkable surface
  float agentHeight = 2.0f;  // clearance needed under overhangs (bridges)
  float stepHeight = 0.4f;   // height difference an agent climbs between neighbouring cells
  float maxSlopeDegrees = 45.0f;
  float cellSize = 0.5f;    // horizontal sampling; finer follows edges closer but bakes slower
  float cellHeight = 0.2f;  // vertical sampling
};

class NavMeshSystem : public System {
 public:
  NavMeshSystem();
  ~NavMeshSystem() override;

  /// The running engine's navigation layer, added to it on first use.
  static NavMeshSystem& get();

  /// Adds triangles an agent may walk on (roads, open ground). Either winding is accepted; triangles
  /// naming a missing vertex are skipped with a warning.
  void addWalkableGeometry(const std::vector<Vec3>& vertices, const std::vector<uint32_t>& indices);
  /// Bakes the mesh from all geometry added so far, replacing any earlier mesh, and places every
  /// agent on it. False, with a warning, when nothing walkable came out.
  bool bake(const NavBakeSettings& settings = {});
  /// Bakes the geometry added so far afresh and writes the mesh into `directory` (made when missing)
  /// in the form bake() looks for there, replacing meshes of other geometry; the mesh in place stays.
  /// False, with a warning, when nothing walkable came out or the file cannot be written.
  bool bakeInto(const std::filesystem::path& directory, const NavBakeSettings& settings = {}) const;
  /// Where every engine of the process finds meshes baked with the game, keyed by what they were
  /// baked from, before it looks in the cache; never written. By default Assets::bakedDirectory();
  /// empty reads none.
  static void setShippedDirectory(const std::filesystem::path& directory);
  /// Where every engine of the process keeps its baked meshes, keyed by what they were baked from,
  /// and reads them back instead of baking the same geometry again; empty (the default) keeps none.
  static void setCacheDirectory(const std::filesystem::path& directory);
  /// Whether a baked mesh is in place.
  bool hasMesh() const;
  /// The settings of the last bake.
  const NavBakeSettings& settings() const { return settings_; }
  /// The nearest point on the mesh, searched up to `maxDistance` away horizontally.
  std::optional<Vec3> findNearest(Vec3 point, float maxDistance = 32.0f) const;
  /// Whether walking in a straight line from the mesh point nearest `from` to `to` stays on the mesh.
  bool isStraightPathClear(Vec3 from, Vec3 to) const;
  /// The corners of the shortest walk from the mesh point nearest `from` to the one nearest `to`,
  /// both ends included, into `corners` (cleared first). When `to` cannot be reached the walk ends
  /// at the reachable point nearest it. False, with no corners, when an end lies off the mesh.
  bool findPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const;
  /// The most corners findPath gives.
  static constexpr size_t kMaxPathCorners = 256;
  /// Drops the geometry and the mesh; agents stay registered and are placed again by the next bake.
  void clear();

  /// Steers every agent every other step, setting its body's velocity then; an object moved through
  /// its transform goes its share of the way each step.
  void physicsStep(float dt) override;
  /// A scene's mesh belongs to it alone.
  void sceneUnloaded() override { clear(); }
  /// Steering sets the bodies' velocities, so it runs before the physics layer (order -100)
  /// simulates them in the same step.
  int order() const override { return -200; }

 private:
  friend class NavAgent;
  void addAgent(NavAgent& agent);
  void removeAgent(NavAgent& agent);
  void warp(NavAgent& agent, Vec3 position);
  float remainingDistance(const NavAgent& agent) const;
  Vec3 desiredVelocity(const NavAgent& agent) const;
  Vec3 crowdVelocity(const NavAgent& agent) const;
  bool isOnNavMesh(const NavAgent& agent) const;
  void place(NavAgent& agent);
  void prepare(NavAgent& agent, float dt);
  void steer(NavAgent& agent, float dt);
  void carry(NavAgent& agent, float dt);
  float allowedSpeed(const NavAgent& agent) const;

  struct Impl;
  std::unique_ptr<Impl> impl_;
  NavBakeSettings settings_;
  int stepsToCrowdUpdate_ = 0;
  std::vector<NavAgent*> agents_;  // in the order they were switched on, which fixes the steering order
};

}  // namespace engine
