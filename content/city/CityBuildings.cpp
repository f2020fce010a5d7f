// Buildings by lot, one collider per block part, park trees and ramps.
#include <algorithm>

#include "content/city/detail/CityGrid.h"
#include "content/city/detail/CityParts.h"

namespace content::detail {

namespace {

constexpr float kTrunkSize = 1.0f;
constexpr int kBuildingTiers = 9;
constexpr float kRampWidth = 10.0f;
constexpr float kRampLength = 14.0f;
constexpr float kRampHeight = 2.5f;

unsigned CellHash(int column, int row) {
  unsigned h = static_cast<unsigned>(column) * 2654435761u + static_cast<unsigned>(row) * 40503u + 17u;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  return h;
}

bool IsBuilding(const CityMap& map, int c, int r) { return map.kind(c, r) == Cell::Building; }

/// A building stands flush against another building, and against the map's edge: the outer ring
/// stands on the sea wall, with no strip of pavement behind it.
bool Flush(const CityMap& map, int c, int r) {
  const bool offTheMap = c < 0 || c >= map.columns || r < 0 || r >= map.rows;
  return offTheMap || IsBuilding(map, c, r);
}

/// True when a cell along this side of the rectangle looks out onto something it stands back from.
bool SideIsOpen(const CityMap& map, const CellRect& cells, int direction) {
  const int dc = kStepColumn[direction], dr = kStepRow[direction];
  for (int r = cells.r0; r <= cells.r1; ++r) {
    for (int c = cells.c0; c <= cells.c1; ++c) {
      const int nc = c + dc, nr = r + dr;
      const bool outside = nc < cells.c0 || nc > cells.c1 || nr < cells.r0 || nr > cells.r1;
      if (outside && !Flush(map, nc, nr)) return true;
    }
  }
  return false;
}

/// A building cell where its block turns round the corner of a street: buildings on two sides at
/// right angles, open ground on the diagonal between them. Merged into a longer rectangle, it would
/// leave one side of that rectangle half against buildings and half against the street, and setting
/// the whole side back would open a gap through the block; standing alone, it fills the corner.
bool InsideCorner(const CityMap& map, int c, int r) {
  for (int d = 0; d < 4; ++d) {
    const int e = (d + 1) % 4;
    if (Flush(map, c + kStepColumn[d], r + kStepRow[d]) && Flush(map, c + kStepColumn[e], r + kStepRow[e]) &&
        !Flush(map, c + kStepColumn[d] + kStepColumn[e], r + kStepRow[d] + kStepRow[e])) {
      return true;
    }
  }
  return false;
}

/// The merge key of a building cell: `key` for most, one of its own for an inside corner.
int BuildingKey(const CityMap& map, int c, int r, int key) {
  if (!IsBuilding(map, c, r)) return -1;
  return InsideCorner(map, c, r) ? kBuildingTiers + 1 + r * map.columns + c : key;
}

/// A rectangle of building cells, set back from every side that faces a street, park or quay.
Rect Footprint(const CityMap& map, const CellRect& cells) {
  Rect rect = WorldRect(map, cells);
  if (SideIsOpen(map, cells, 0)) rect.maxZ -= kSidewalkWidth;
  if (SideIsOpen(map, cells, 1)) rect.maxX -= kSidewalkWidth;
  if (SideIsOpen(map, cells, 2)) rect.minZ += kSidewalkWidth;
  if (SideIsOpen(map, cells, 3)) rect.minX += kSidewalkWidth;
  return rect;
}

int Tier(const CityMap& map, int c, int r) { return BuildingTier(map.at(c, r), c, r); }

void AddBuildings(const CityMap& map, CityLayout& layout) {
  auto lot = [&](int c, int r) { return BuildingKey(map, c, r, Tier(map, c, r)); };
  for (const CellRect& cells : MergeCells(map.columns, map.rows, lot)) {
    const float height = kStoreyHeight * static_cast<float>(Tier(map, cells.c0, cells.r0));
    const int colour = static_cast<int>(CellHash(cells.c0, cells.r0) % static_cast<unsigned>(kBuildingColours));
    layout.buildings.push_back({SolidBox(Footprint(map, cells), 0.0f, height), colour});
  }
}

/// One box per rectangle of a block, as tall as its tallest lot: cars never climb above the low roofs,
/// and the static city stays a few broadphase entries.
void AddBlockColliders(const CityMap& map, CityLayout& layout) {
  auto block = [&](int c, int r) { return BuildingKey(map, c, r, 0); };
  for (const CellRect& cells : MergeCells(map.columns, map.rows, block)) {
    int tallest = 1;
    for (int r = cells.r0; r <= cells.r1; ++r) {
      for (int c = cells.c0; c <= cells.c1; ++c) tallest = std::max(tallest, Tier(map, c, r));
    }
    layout.colliders.push_back(SolidBox(Footprint(map, cells), 0.0f, kStoreyHeight * static_cast<float>(tallest)));
  }
}

bool NearRamp(const CityMap& map, int c, int r) {
  for (int dr = -1; dr <= 1; ++dr) {
    for (int dc = -1; dc <= 1; ++dc) {
      if (map.kind(c + dc, r + dr) == Cell::Ramp) return true;
    }
  }
  return false;
}

/// Roughly every other park cell gets a tree, kept clear of ramps so the run-up and landing stay open.
void AddTrees(const CityMap& map, CityLayout& layout) {
  for (int r = 0; r < map.rows; ++r) {
    for (int c = 0; c < map.columns; ++c) {
      const unsigned h = CellHash(c, r);
      if (map.kind(c, r) != Cell::Park || h % 2u != 0u || NearRamp(map, c, r)) continue;
      const engine::Vec3 offset{static_cast<float>(static_cast<int>((h >> 3) % 9u) - 4), 0.0f,
                                static_cast<float>(static_cast<int>((h >> 7) % 9u) - 4)};
      const Tree tree{CellCenter(map, c, r) + offset, 2.5f + static_cast<float>((h >> 11) % 3u) * 0.5f,
                      6.0f + static_cast<float>((h >> 13) % 3u)};
      layout.trees.push_back(tree);
      const float half = 0.5f * kTrunkSize;
      const Rect trunk{tree.base.x - half, tree.base.z - half, tree.base.x + half, tree.base.z + half};
      layout.colliders.push_back(SolidBox(trunk, 0.0f, tree.height));
    }
  }
}

float RampYaw(char symbol) {
  switch (symbol) {
    case '>': return 90.0f;
    case 'v': return 180.0f;
    case '<': return 270.0f;
    default: return 0.0f;
  }
}

void AddRamps(const CityMap& map, CityLayout& layout) {
  for (int r = 0; r < map.rows; ++r) {
    for (int c = 0; c < map.columns; ++c) {
      if (map.kind(c, r) != Cell::Ramp) continue;
      layout.ramps.push_back({CellCenter(map, c, r), RampYaw(map.at(c, r)), kRampWidth, kRampLength, kRampHeight});
    }
  }
}

/// Whether the `count` cells from (c, r) in steps of (dc, dr) are all buildings.
bool AllBuilt(const CityMap& map, int c, int r, int dc, int dr, int count) {
  for (int i = 0; i < count; ++i) {
    if (!IsBuilding(map, c + i * dc, r + i * dr)) return false;
  }
  return true;
}

}  // namespace

void BuildPlayArea(const CityMap& map, CityLayout& layout) {
  Rect area = WorldRect(map, {0, 0, map.columns - 1, map.rows - 1});
  // A side built up all along is a wall of buildings standing flush on the sea wall, their inner
  // faces a sidewalk's width into the cells.
  const float ring = kCellSize - kSidewalkWidth;
  if (AllBuilt(map, 0, 0, 1, 0, map.columns)) area.maxZ -= ring;
  if (AllBuilt(map, 0, map.rows - 1, 1, 0, map.columns)) area.minZ += ring;
  if (AllBuilt(map, 0, 0, 0, 1, map.rows)) area.minX += ring;
  if (AllBuilt(map, map.columns - 1, 0, 0, 1, map.rows)) area.maxX -= ring;
  layout.playArea = FlatBox(area);
}

void BuildBuildings(const CityMap& map, CityLayout& layout) {
  AddBuildings(map, layout);
  AddBlockColliders(map, layout);
}

void BuildParkFeatures(const CityMap& map, CityLayout& layout) {
  AddTrees(map, layout);
  AddRamps(map, layout);
}

}  // namespace content::detail
