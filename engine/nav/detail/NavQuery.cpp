#include "engine/nav/detail/NavQuery.h"

#include <DetourAlloc.h>

#include <algorithm>

namespace engine::detail {

namespace {
constexpr int kMaxSearchNodes = 4096;       // A* nodes: enough to cross the whole city
constexpr float kFirstSearchExtent = 2.0f;  // horizontal half size of the first nearest-point box
constexpr float kSearchGrowth = 4.0f;
constexpr float kVerticalSearchExtent = 4.0f;  // a target this far above or below still projects down

float HorizontalDistance(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }
}  // namespace

bool NavQuery::load(NavTileData tile) {
  mesh_.reset(dtAllocNavMesh());
  query_.reset(dtAllocNavMeshQuery());
  if (!mesh_ || !query_) return false;
  if (dtStatusFailed(mesh_->init(tile.bytes.get(), tile.size, DT_TILE_FREE_DATA))) return false;
  static_cast<void>(tile.bytes.release());  // the mesh frees it now
  return !dtStatusFailed(query_->init(mesh_.get(), kMaxSearchNodes));
}

std::optional<NavPoint> NavQuery::nearest(Vec3 point, float maxDistance) const {
  for (float extent = kFirstSearchExtent;; extent *= kSearchGrowth) {
    extent = std::min(extent, maxDistance);
    const float half[3] = {extent, kVerticalSearchExtent, extent};
    NavPoint found;
    float nearestPos[3];
    dtStatus status = query_->findNearestPoly(&point.x, half, &filter_, &found.ref, nearestPos);
    found.position = Vec3(nearestPos[0], nearestPos[1], nearestPos[2]);
    // A box's corners reach further than its sides: a hit there may hide a nearer polygon outside.
    if (dtStatusSucceed(status) && found.ref && HorizontalDistance(point, found.position) <= extent) {
      return found;
    }
    if (extent >= maxDistance) return std::nullopt;
  }
}

bool NavQuery::straightPathClear(Vec3 from, Vec3 to, float startReach) const {
  std::optional<NavPoint> start = nearest(from, startReach);
  if (!start) return false;
  float t = 0.0f;
  float normal[3];
  dtPolyRef visited[kMaxPath];
  int visitedCount = 0;
  dtStatus status =
      query_->raycast(start->ref, &start->position.x, &to.x, &filter_, &t, normal, visited, &visitedCount, kMaxPath);
  // Detour reports an unobstructed ray with t at the float maximum.
  return dtStatusSucceed(status) && t > 1.0f;
}

int NavQuery::findPath(NavPoint start, NavPoint end, dtPolyRef* path) const {
  int count = 0;
  dtStatus status =
      query_->findPath(start.ref, end.ref, &start.position.x, &end.position.x, &filter_, path, &count, kMaxPath);
  return dtStatusFailed(status) ? 0 : count;
}

int NavQuery::straightPath(NavPoint start, NavPoint end, const dtPolyRef* path, int pathCount, Vec3* corners) const {
  static_assert(sizeof(Vec3) == 3 * sizeof(float), "corners are read as packed x, y, z floats");
  int count = 0;
  dtStatus status = query_->findStraightPath(&start.position.x, &end.position.x, path, pathCount, &corners[0].x,
                                             nullptr, nullptr, &count, kMaxPath);
  return dtStatusFailed(status) ? 0 : count;
}

Vec3 NavQuery::closestPoint(dtPolyRef ref, Vec3 point) const {
  Vec3 out = point;
  query_->closestPointOnPoly(ref, &point.x, &out.x, nullptr);
  return out;
}

}  // namespace engine::detail
