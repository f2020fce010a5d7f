#include "engine/nav/detail/NavTileCheck.h"

#include <DetourNavMesh.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace engine::detail {

namespace {

// Detour keeps the nearest of its candidates by comparing squared distances with the float
// maximum, and follows a null pointer when none compares: a coordinate that is not a number, or so
// large that its square is not one, must never reach it. No city is ten thousand km across.
constexpr float kMostCoordinate = 1e7f;

uint64_t Align4(uint64_t bytes) { return (bytes + 3) & ~uint64_t{3}; }

bool SoundCoordinate(float c) { return std::isfinite(c) && std::fabs(c) <= kMostCoordinate; }

bool SoundPoints(const unsigned char* data, int count) {
  for (int i = 0; i < 3 * count; ++i) {
    float c;
    std::memcpy(&c, data + 4 * static_cast<size_t>(i), sizeof c);
    if (!SoundCoordinate(c)) return false;
  }
  return true;
}

// Where each section of the tile starts, as Detour lays them out after the header.
struct Sections {
  uint64_t verts, polys, links, detailMeshes, detailVerts, detailTris, bvTree, offMeshCons, end;
};

Sections LayOut(const dtMeshHeader& h) {
  Sections s{};
  s.verts = Align4(sizeof(dtMeshHeader));
  s.polys = s.verts + Align4(uint64_t{12} * static_cast<uint64_t>(h.vertCount));
  s.links = s.polys + Align4(sizeof(dtPoly) * static_cast<uint64_t>(h.polyCount));
  s.detailMeshes = s.links + Align4(sizeof(dtLink) * static_cast<uint64_t>(h.maxLinkCount));
  s.detailVerts = s.detailMeshes + Align4(sizeof(dtPolyDetail) * static_cast<uint64_t>(h.detailMeshCount));
  s.detailTris = s.detailVerts + Align4(uint64_t{12} * static_cast<uint64_t>(h.detailVertCount));
  s.bvTree = s.detailTris + Align4(uint64_t{4} * static_cast<uint64_t>(h.detailTriCount));
  s.offMeshCons = s.bvTree + Align4(sizeof(dtBVNode) * static_cast<uint64_t>(h.bvNodeCount));
  s.end = s.offMeshCons + Align4(sizeof(dtOffMeshConnection) * static_cast<uint64_t>(h.offMeshConCount));
  return s;
}

// The counts Detour reads before anything else. The bake makes no off-mesh connections, so a tile
// with some is not one of ours.
bool SoundCounts(const dtMeshHeader& h) {
  for (int count : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount, h.detailTriCount,
                    h.bvNodeCount}) {
    if (count < 0) return false;
  }
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return false;
  if (h.polyCount == 0 || h.maxLinkCount == 0 || h.offMeshConCount != 0 || h.offMeshBase != h.polyCount) return false;
  if (h.detailMeshCount != h.polyCount) return false;
  for (int axis : {0, 1, 2}) {
    if (!SoundCoordinate(h.bmin[axis]) || !SoundCoordinate(h.bmax[axis]) || h.bmin[axis] > h.bmax[axis]) return false;
  }
  return h.bmin[0] < h.bmax[0] && h.bmin[2] < h.bmax[2] && std::isfinite(h.bvQuantFactor) && h.bvQuantFactor > 0.0f;
}

bool SoundPolygon(const dtMeshHeader& h, const dtPoly& p) {
  if (p.getType() != DT_POLYTYPE_GROUND || p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON) return false;
  for (int j = 0; j < p.vertCount; ++j) {
    if (p.verts[j] >= h.vertCount) return false;
    // 0 is a wall, DT_EXT_LINK an edge toward a neighbouring tile (there is none); others name a
    // polygon of this tile, counted from 1.
    const unsigned short nei = p.neis[j];
    if (nei != 0 && !(nei & DT_EXT_LINK) && nei > h.polyCount) return false;
  }
  return true;
}

// Detour finds the point of a polygon nearest to one outside it along the detail triangles' edges
// on the polygon's boundary, and follows a null pointer when there is none.
bool SoundDetail(const dtMeshHeader& h, const dtPoly& p, const dtPolyDetail& d, const unsigned char* tris) {
  if (uint64_t{d.vertBase} + d.vertCount > static_cast<uint64_t>(h.detailVertCount)) return false;
  if (uint64_t{d.triBase} + d.triCount > static_cast<uint64_t>(h.detailTriCount)) return false;
  bool boundary = false;
  for (int t = 0; t < d.triCount; ++t) {
    const unsigned char* tri = tris + (uint64_t{d.triBase} + static_cast<uint64_t>(t)) * 4;
    for (int k = 0; k < 3; ++k) {
      if (tri[k] >= p.vertCount + d.vertCount) return false;
      boundary = boundary || (dtGetDetailTriEdgeFlags(tri[3], k) & DT_DETAIL_EDGE_BOUNDARY) != 0;
    }
  }
  return boundary;
}

// A leaf names a polygon; an inner node skips its subtree, and the skip must land inside the tree
// or just past its end.
bool SoundTree(const dtMeshHeader& h, const dtBVNode* nodes) {
  for (int n = 0; n < h.bvNodeCount; ++n) {
    const int i = nodes[n].i;
    if (i >= 0 ? i >= h.polyCount : (i == INT_MIN || -static_cast<int64_t>(i) > h.bvNodeCount - n)) return false;
  }
  return true;
}

}  // namespace

bool IsSoundTile(const unsigned char* data, size_t size) {
  if (!data || size < sizeof(dtMeshHeader)) return false;
  dtMeshHeader h;
  std::memcpy(&h, data, sizeof h);
  if (!SoundCounts(h)) return false;
  const Sections s = LayOut(h);
  if (s.end != size) return false;
  if (!SoundPoints(data + s.verts, h.vertCount) || !SoundPoints(data + s.detailVerts, h.detailVertCount)) return false;
  // Detour's own data is 4-byte aligned, as the allocation the tile came in is.
  const auto* polys = reinterpret_cast<const dtPoly*>(data + s.polys);
  const auto* details = reinterpret_cast<const dtPolyDetail*>(data + s.detailMeshes);
  const unsigned char* tris = data + s.detailTris;
  for (int i = 0; i < h.polyCount; ++i) {
    if (!SoundPolygon(h, polys[i]) || !SoundDetail(h, polys[i], details[i], tris)) return false;
  }
  return SoundTree(h, reinterpret_cast<const dtBVNode*>(data + s.bvTree));
}

}  // namespace engine::detail
