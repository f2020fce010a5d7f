// Police spawn points on the road centre lines, the player's at a kerb away from the water, and
// parked cars at the kerbs. All stand on straight stretches at least one cell from a
// junction, clear of the traffic lanes' turns.
#include <algorithm>
#include <cmath>

#include "content/city/detail/CityGrid.h"
#include "content/city/detail/CityParts.h"

namespace content::detail {

namespace {

constexpr float kParkedFromKerb = 1.4f;
constexpr int kQuayClearance = 2;     // cells of land between a player's start and the nearest water
constexpr unsigned kParkedEvery = 4;  // about one kerb in this many gets a parked car

struct Straight {
  int c, r;
  bool eastWest;
};

bool IsStraight(const CityMap& map, int c, int r, bool& eastWest) {
  if (map.kind(c, r) != Cell::Road || RoadNeighbours(map, c, r) != 2) return false;
  eastWest = map.isRoad(c - 1, r) && map.isRoad(c + 1, r);
  const bool northSouth = map.isRoad(c, r - 1) && map.isRoad(c, r + 1);
  if (!eastWest && !northSouth) return false;
  return eastWest ? !IsJunction(map, c - 1, r) && !IsJunction(map, c + 1, r)
                  : !IsJunction(map, c, r - 1) && !IsJunction(map, c, r + 1);
}

std::vector<Straight> Straights(const CityMap& map) {
  std::vector<Straight> cells;
  for (int r = 0; r < map.rows; ++r) {
    for (int c = 0; c < map.columns; ++c) {
      bool eastWest = false;
      if (IsStraight(map, c, r, eastWest)) cells.push_back({c, r, eastWest});
    }
  }
  return cells;
}

/// Spawn points nearest to a spread of targets across the map, each on a different cell; a car placed
/// there faces along the road toward the middle of the city.
void PickSpawns(const CityMap& map, const std::vector<engine::Vec2>& targets, std::vector<Straight>& free,
                std::vector<Placement>& spawns) {
  const float halfWidth = 0.5f * kCellSize * static_cast<float>(map.columns);
  const float halfDepth = 0.5f * kCellSize * static_cast<float>(map.rows);
  for (const engine::Vec2& target : targets) {
    const engine::Vec3 want{target.x * halfWidth, 0.0f, target.y * halfDepth};
    const auto nearest = std::min_element(free.begin(), free.end(), [&](const Straight& a, const Straight& b) {
      return engine::Distance(CellCenter(map, a.c, a.r), want) < engine::Distance(CellCenter(map, b.c, b.r), want);
    });
    if (nearest == free.end()) return;
    const engine::Vec3 at = CellCenter(map, nearest->c, nearest->r);
    const float yaw = nearest->eastWest ? (at.x < 0.0f ? 90.0f : 270.0f) : (at.z < 0.0f ? 0.0f : 180.0f);
    spawns.push_back({at, yaw});
    free.erase(nearest);
  }
}

/// Whether water (a quay's edge, or the sea past the map's edge) lies within `cells` of the cell.
bool NearWater(const CityMap& map, int c, int r, int cells) {
  for (int dr = -cells; dr <= cells; ++dr) {
    for (int dc = -cells; dc <= cells; ++dc) {
      if (map.kind(c + dc, r + dr) == Cell::Water) return true;
    }
  }
  return false;
}

/// The player starts at the right-hand kerb, where a car parks: oncoming traffic passes well clear
/// on its left and traffic going its way keeps the lane beside it.
Placement AtTheKerb(const Placement& centre) {
  const float yaw = centre.yaw * engine::kDeg2Rad;
  const engine::Vec3 right{std::cos(yaw), 0.0f, -std::sin(yaw)};
  return {centre.position + right * (0.5f * kCellSize - kParkedFromKerb), centre.yaw};
}

std::vector<engine::Vec2> Grid(std::initializer_list<float> steps) {
  std::vector<engine::Vec2> points;
  for (float v : steps) {
    for (float u : steps) points.push_back({u, v});
  }
  return points;
}

unsigned KerbHash(int c, int r, int side) {
  unsigned h = static_cast<unsigned>(c) * 92837111u ^ static_cast<unsigned>(r) * 689287499u ^
               static_cast<unsigned>(side) * 283923481u;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  return h;
}

bool HoldsPlayerSpawn(const CityMap& map, const Straight& cell, const CityLayout& layout) {
  const engine::Vec3 centre = CellCenter(map, cell.c, cell.r);
  return std::any_of(layout.playerSpawns.begin(), layout.playerSpawns.end(), [&](const Placement& spawn) {
    return std::abs(spawn.position.x - centre.x) < 0.5f * kCellSize &&
           std::abs(spawn.position.z - centre.z) < 0.5f * kCellSize;
  });
}

/// Parked cars stand by the buildings, in the kerb half of the lane, nose the way that lane drives;
/// none stands beside the player's start, where it would block the first turn.
void AddParkedCars(const CityMap& map, const std::vector<Straight>& straights, CityLayout& layout) {
  for (const Straight& cell : straights) {
    if (HoldsPlayerSpawn(map, cell, layout)) continue;
    for (int side = 0; side < 4; ++side) {
      const bool across = cell.eastWest ? side % 2 == 0 : side % 2 == 1;
      if (!across || map.kind(cell.c + kStepColumn[side], cell.r + kStepRow[side]) != Cell::Building ||
          KerbHash(cell.c, cell.r, side) % kParkedEvery != 0u) {
        continue;
      }
      const engine::Vec3 outward{static_cast<float>(kStepColumn[side]), 0.0f, static_cast<float>(-kStepRow[side])};
      const engine::Vec3 heading{-outward.z, 0.0f, outward.x};  // the lane whose right-hand side is this kerb
      const engine::Vec3 at = CellCenter(map, cell.c, cell.r) + outward * (0.5f * kCellSize - kParkedFromKerb);
      layout.parkedCars.push_back({at, YawTowards(at, at + heading)});
    }
  }
}

}  // namespace

void BuildSpawns(const CityMap& map, CityLayout& layout) {
  const std::vector<Straight> straights = Straights(map);
  std::vector<Straight> free = straights;
  PickSpawns(map, Grid({-0.75f, -0.25f, 0.25f, 0.75f}), free, layout.policeSpawns);
  // A fair start: well away from the quays, so the first turn cannot run the car into the water.
  std::erase_if(free, [&](const Straight& cell) { return NearWater(map, cell.c, cell.r, kQuayClearance); });
  PickSpawns(map, {{-0.4f, 0.4f}, {0.4f, 0.4f}, {0.4f, -0.4f}, {-0.4f, -0.4f}, {0.0f, 0.15f}, {0.0f, -0.6f}}, free,
             layout.playerSpawns);
  for (Placement& spawn : layout.playerSpawns) spawn = AtTheKerb(spawn);
  AddParkedCars(map, straights, layout);
}

}  // namespace content::detail
