// The navigation mesh cache: any tile data behind a file header and checksum that hold is either
// refused by the loader or is safe for Detour to load, query and steer a crowd on. The tile is
// handed to Detour at the end of readable memory, so a read past it stops the run at once.
#include <DetourAlloc.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/nav/detail/NavTileCache.h"

namespace {

constexpr uint64_t kKey = 0x5eed;
constexpr size_t kGuard = size_t{16} << 20;  // unreadable on both sides: Detour indexes by up to 16 bits

void Require(bool holds) {
  if (!holds) __builtin_trap();
}

// A copy of the tile whose last byte is the last readable one.
class GuardedCopy {
 public:
  GuardedCopy(const unsigned char* data, size_t size) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    pages_ = (size + page - 1) / page * page;
    total_ = kGuard + pages_ + kGuard;
    void* base = mmap(nullptr, total_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    Require(base != MAP_FAILED);
    base_ = static_cast<unsigned char*>(base);
    Require(mprotect(base_ + kGuard, pages_, PROT_READ | PROT_WRITE) == 0);
    data_ = base_ + kGuard + pages_ - size;
    std::memcpy(data_, data, size);
  }
  ~GuardedCopy() { munmap(base_, total_); }
  unsigned char* data() const { return data_; }

 private:
  unsigned char* base_ = nullptr;
  unsigned char* data_ = nullptr;
  size_t pages_ = 0;
  size_t total_ = 0;
};

// The queries and the steering the game asks of a loaded mesh.
void Exercise(unsigned char* data, int size) {
  dtNavMesh* mesh = dtAllocNavMesh();
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  dtCrowd* crowd = dtAllocCrowd();
  if (dtStatusSucceed(mesh->init(data, size, 0)) && dtStatusSucceed(query->init(mesh, 2048))) {
    const dtMeshHeader& h = *reinterpret_cast<const dtMeshHeader*>(data);
    const float centre[3] = {(h.bmin[0] + h.bmax[0]) / 2, (h.bmin[1] + h.bmax[1]) / 2, (h.bmin[2] + h.bmax[2]) / 2};
    const float corner[3] = {h.bmin[0], h.bmax[1], h.bmax[2]};
    const float half[3] = {(h.bmax[0] - h.bmin[0]) / 2 + 1, (h.bmax[1] - h.bmin[1]) / 2 + 4,
                           (h.bmax[2] - h.bmin[2]) / 2 + 1};
    dtQueryFilter filter;
    dtPolyRef from = 0, to = 0;
    float fromPos[3], toPos[3];
    query->findNearestPoly(centre, half, &filter, &from, fromPos);
    query->findNearestPoly(corner, half, &filter, &to, toPos);
    if (from && to) {
      dtPolyRef path[256];
      int count = 0;
      query->findPath(from, to, fromPos, toPos, &filter, path, &count, 256);
      float corners[256 * 3];
      int cornerCount = 0;
      if (count > 0) query->findStraightPath(fromPos, toPos, path, count, corners, nullptr, nullptr, &cornerCount, 256);
      float t = 0, normal[3];
      query->raycast(from, fromPos, toPos, &filter, &t, normal, path, &count, 256);
      float closest[3];
      query->closestPointOnPoly(to, centre, closest, nullptr);
      float height = 0;
      query->getPolyHeight(to, toPos, &height);
      float wall = 0, hit[3], hitNormal[3];
      query->findDistanceToWall(from, fromPos, 10.0f, &filter, &wall, hit, hitNormal);
      if (crowd->init(4, 2.0f, mesh)) {
        dtCrowdAgentParams p{};
        p.radius = 1.0f;
        p.height = 2.0f;
        p.maxAcceleration = 20.0f;
        p.maxSpeed = 10.0f;
        p.collisionQueryRange = 12.0f;
        p.pathOptimizationRange = 30.0f;
        p.updateFlags =
            DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
        int agent = crowd->addAgent(fromPos, &p);
        if (agent >= 0) crowd->requestMoveTarget(agent, to, toPos);
        for (int step = 0; step < 8; ++step) crowd->update(0.04f, nullptr);
      }
    }
  }
  dtFreeCrowd(crowd);
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(mesh);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "siren-fuzz-nav-XXXXXX").string();
    return std::filesystem::path(mkdtemp(pattern.data()));
  }();
  if (size == 0 || size > (size_t{1} << 20)) return 0;  // the city's tile is 200 KB
  engine::detail::NavTileData tile{{static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM)), dtFree},
                                   static_cast<int>(size)};
  std::memcpy(tile.bytes.get(), data, size);
  Require(engine::detail::StoreCachedTile(dir, kKey, tile));
  engine::detail::NavTileData loaded = engine::detail::LoadCachedTile(dir, kKey);
  if (!loaded) return 0;
  Require(loaded.size == static_cast<int>(size) && std::memcmp(loaded.bytes.get(), data, size) == 0);
  GuardedCopy copy(loaded.bytes.get(), size);
  Exercise(copy.data(), static_cast<int>(size));
  return 0;
}
