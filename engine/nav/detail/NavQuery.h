#pragma once
// A loaded Detour mesh with the queries the layer asks of it.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <memory>
#include <optional>

#include "engine/core/Math.h"
#include "engine/nav/detail/NavBake.h"

namespace engine::detail {

struct NavPoint {
  dtPolyRef ref = 0;
  Vec3 position{0.0f};
};

class NavQuery {
 public:
  static constexpr int kMaxPath = 256;  // polygons in a planned path, as many as a crowd corridor holds

  /// Loads baked tile data; false when Detour refuses it.
  bool load(NavTileData tile);
  dtNavMesh& mesh() const { return *mesh_; }
  dtNavMeshQuery& query() const { return *query_; }
  const dtQueryFilter& filter() const { return filter_; }

  /// The nearest mesh point no further than `maxDistance` horizontally, searching small boxes first.
  std::optional<NavPoint> nearest(Vec3 point, float maxDistance) const;
  /// Whether a straight walk from the mesh point nearest `from` (within `startReach`) reaches `to`.
  bool straightPathClear(Vec3 from, Vec3 to, float startReach) const;
  /// Polygons from `start` toward `end`; the path ends short of `end` when it cannot be reached.
  /// Returns the polygon count, 0 on failure.
  int findPath(NavPoint start, NavPoint end, dtPolyRef* path) const;
  /// The corners of the straight walk along `path` (from findPath) from `start` to `end`, at most
  /// kMaxPath of them, into `corners`. Returns the corner count, 0 on failure.
  int straightPath(NavPoint start, NavPoint end, const dtPolyRef* path, int pathCount, Vec3* corners) const;
  /// The closest point to `point` on polygon `ref`.
  Vec3 closestPoint(dtPolyRef ref, Vec3 point) const;

 private:
  struct MeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
  };
  struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
  };
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh_;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
  dtQueryFilter filter_;
};

}  // namespace engine::detail
