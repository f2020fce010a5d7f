/*
 * Turns walkable triangles into the bytes of a single Detour tile, or into empty data with a
 * logged warning. BakeNavTile checks the input and derives a grid from the settings and the
 * geometry's bounds. Voxelise then fills a compact heightfield and shrinks its walkable part,
 * Polygonise cuts that into polygons with a detail surface, and ToDetour packs both meshes. Each
 * stage reads what the one before it wrote, so the order is fixed.
 */
#include "engine/nav/detail/NavBake.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace engine::detail {

namespace {

// Detour refuses to build a tile whose polygons may have more vertices than this.
constexpr int kVertsPerPoly = DT_VERTS_PER_POLYGON;
constexpr unsigned short kWalkableFlag = 1;       // Detour's default filter passes any non-zero flag
constexpr float kMaxEdgeLength = 12.0f;           // world units; longer contour edges are split
constexpr float kMaxSimplificationError = 1.3f;   // cells
constexpr int kMinRegionArea = 8 * 8;             // cells; smaller islands are dropped
constexpr int kMergeRegionArea = 20 * 20;         // cells; smaller regions merge into neighbours
constexpr float kDetailSampleCells = 6.0f;        // height samples for the detail surface, in cells
constexpr long long kMaxCells = 4096LL * 4096LL;  // one tile; beyond this memory and time explode

// The free function is part of the type, so every early return in the bake releases its Recast
// objects.
template <class T, void (*Free)(T*)>
struct RecastDeleter {
  void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, RecastDeleter<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield =
    std::unique_ptr<rcCompactHeightfield, RecastDeleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, RecastDeleter<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, RecastDeleter<rcPolyMesh, rcFreePolyMesh>>;
using PolyMeshDetail = std::unique_ptr<rcPolyMeshDetail, RecastDeleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// Divides by both cell sizes, so the settings must have passed ValidSettings, and there must be at
// least one vertex for the bounds.
rcConfig MakeConfig(const std::vector<float>& vertices, const NavBakeSettings& s) {
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.maxSlopeDegrees;
  // Height and radius round up and climb rounds down, so whole cells never promise more room than
  // the agent has: with 0.5 cells a radius of 1.2 becomes 3 cells, and with 0.2 cells a step of
  // 0.5 becomes 2.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = static_cast<int>(std::floor(s.stepHeight / s.cellHeight));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  cfg.maxEdgeLen = static_cast<int>(kMaxEdgeLength / s.cellSize);
  cfg.maxSimplificationError = kMaxSimplificationError;
  cfg.minRegionArea = kMinRegionArea;
  cfg.mergeRegionArea = kMergeRegionArea;
  cfg.maxVertsPerPoly = kVertsPerPoly;
  // Unlike the edge length above, this stays in world units: 6 cells of 0.5 give 3.
  cfg.detailSampleDist = kDetailSampleCells * s.cellSize;
  cfg.detailSampleMaxError = s.cellHeight;
  rcCalcBounds(vertices.data(), static_cast<int>(vertices.size() / 3), cfg.bmin, cfg.bmax);
  // Room above the highest surface for the agent's clearance test.
  cfg.bmax[1] += s.agentHeight;
  // The grid lies in x and z, so `height` counts cells along z and has nothing to do with the
  // raised top.
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  return cfg;
}

// Walkable by slope alone, whichever way a triangle is wound: content need not agree on a winding.
std::vector<unsigned char> WalkableAreas(const std::vector<float>& v, const std::vector<int>& tris,
                                         float maxSlopeDegrees) {
  // The limit becomes a least upward share of the unit normal: 45 degrees gives about 0.707, so a
  // share of 0.8 passes and 0.6 does not.
  const float minUp = std::cos(maxSlopeDegrees * kDeg2Rad);
  std::vector<unsigned char> areas(tris.size() / 3, RC_NULL_AREA);
  for (size_t t = 0; t < areas.size(); ++t) {
    auto at = [&](int k) { return Vec3(v[3 * k], v[3 * k + 1], v[3 * k + 2]); };
    Vec3 a = at(tris[3 * t]), b = at(tris[3 * t + 1]), c = at(tris[3 * t + 2]);
    Vec3 n = glm::cross(b - a, c - a);
    float len = Length(n);
    // A triangle without area has no normal; it stays unwalkable and the division by zero is
    // avoided.
    if (len > 0.0f && std::fabs(n.y) / len >= minUp) areas[t] = RC_WALKABLE_AREA;
  }
  return areas;
}

bool Voxelise(rcContext& ctx, const rcConfig& cfg, const std::vector<float>& v, const std::vector<int>& tris,
              const NavBakeSettings& s, rcCompactHeightfield& chf) {
  Heightfield solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    return false;
  }
  std::vector<unsigned char> areas = WalkableAreas(v, tris, s.maxSlopeDegrees);
  // Triangles too steep to walk on are rasterised as well, so they still take up space and block
  // what lies beneath them.
  if (!rcRasterizeTriangles(&ctx, v.data(), static_cast<int>(v.size() / 3), tris.data(), areas.data(),
                            static_cast<int>(areas.size()), *solid, cfg.walkableClimb)) {
    return false;
  }
  // No ledge filter: the walkable surface simply ends at kerbs and the harbour edge, and the erosion
  // below already keeps agents a radius away from every edge.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
  // Erosion needs the neighbour links of the compact field, so it comes last. With a radius of 2
  // cells, a strip 4 cells wide disappears.
  return rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, chf) &&
         rcErodeWalkableArea(&ctx, cfg.walkableRadius, chf);
}

bool Polygonise(rcContext& ctx, const rcConfig& cfg, rcCompactHeightfield& chf, rcPolyMesh& mesh,
                rcPolyMeshDetail& detail) {
  // Watershed regions: a road grid is one connected area round the blocks, and the layer partition
  // would keep it as one region with holes, whose triangulation takes seconds.
  ContourSet contours(rcAllocContourSet());
  // The chain stops at the first failure; regions need the distance field, and contours need the
  // regions. The border size is 0 because a lone tile has no neighbours to join.
  return contours && rcBuildDistanceField(&ctx, chf) &&
         rcBuildRegions(&ctx, chf, 0, cfg.minRegionArea, cfg.mergeRegionArea) &&
         rcBuildContours(&ctx, chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours) &&
         rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, mesh) &&
         rcBuildPolyMeshDetail(&ctx, mesh, chf, cfg.detailSampleDist, cfg.detailSampleMaxError, detail);
}

NavTileData ToDetour(const rcConfig& cfg, rcPolyMesh& mesh, const rcPolyMeshDetail& detail, const NavBakeSettings& s) {
  // Recast leaves the flags at zero, and the default filter would then reject every polygon.
  for (int i = 0; i < mesh.npolys; ++i) mesh.flags[i] = kWalkableFlag;
  dtNavMeshCreateParams p{};
  p.verts = mesh.verts;
  p.vertCount = mesh.nverts;
  p.polys = mesh.polys;
  p.polyAreas = mesh.areas;
  p.polyFlags = mesh.flags;
  p.polyCount = mesh.npolys;
  p.nvp = mesh.nvp;
  p.detailMeshes = detail.meshes;
  p.detailVerts = detail.verts;
  p.detailVertsCount = detail.nverts;
  p.detailTris = detail.tris;
  p.detailTriCount = detail.ntris;
  // Detour takes these in world units, so they come from the settings and not from the cell counts
  // in `cfg`.
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.stepHeight;
  rcVcopy(p.bmin, mesh.bmin);
  rcVcopy(p.bmax, mesh.bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  NavTileData tile;
  if (dtCreateNavMeshData(&p, &data, &size)) {
    // Detour allocated the bytes, so dtFree must release them; on failure the tile keeps its null
    // pointer and tests false.
    tile.bytes = {data, dtFree};
    tile.size = size;
  }
  return tile;
}

// Written as conditions that must hold, so a NaN fails too. At 90 degrees the slope limit would
// let vertical walls through.
bool ValidSettings(const NavBakeSettings& s) {
  return s.cellSize > 0.0f && s.cellHeight > 0.0f && s.agentHeight > 0.0f && s.agentRadius >= 0.0f &&
         s.stepHeight >= 0.0f && s.maxSlopeDegrees >= 0.0f && s.maxSlopeDegrees < 90.0f;
}

}  // namespace

NavTileData BakeNavTile(const std::vector<float>& vertices, const std::vector<int>& triangles,
                        const NavBakeSettings& settings) {
  if (!ValidSettings(settings)) {
    LogWarning("navigation: bake settings out of range, nothing baked");
    return {};
  }
  if (triangles.empty()) {
    LogWarning("navigation: no walkable geometry to bake");
    return {};
  }
  rcContext ctx(false);
  rcConfig cfg = MakeConfig(vertices, settings);
  // Widened before multiplying so that a huge grid cannot overflow int. With cells of 0.5 the
  // limit is a square of 2048 units a side.
  if (static_cast<long long>(cfg.width) * cfg.height > kMaxCells) {
    LogWarning("navigation: the walkable area is too large for the cell size, nothing baked");
    return {};
  }
  CompactHeightfield chf(rcAllocCompactHeightfield());
  PolyMesh mesh(rcAllocPolyMesh());
  PolyMeshDetail detail(rcAllocPolyMeshDetail());
  // The allocations are tested first because the later calls dereference them.
  if (!chf || !mesh || !detail || !Voxelise(ctx, cfg, vertices, triangles, settings, *chf) ||
      !Polygonise(ctx, cfg, *chf, *mesh, *detail)) {
    LogWarning("navigation: baking the walkable geometry failed");
    return {};
  }
  // Recast reports success even when erosion leaves nothing, so an empty mesh is caught here.
  if (mesh->npolys == 0) {
    LogWarning("navigation: the walkable geometry left no room for an agent of radius " +
               std::to_string(settings.agentRadius));
    return {};
  }
  NavTileData tile = ToDetour(cfg, *mesh, *detail, settings);
  if (!tile) LogWarning("navigation: the baked mesh is too large for one tile");
  return tile;
}

}  // namespace engine::detail
