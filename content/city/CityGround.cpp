// The ground of the city: surfaces by kind, the land slabs that carry them, bridges and road lines.
#include "content/city/detail/CityGrid.h"
#include "content/city/detail/CityParts.h"

namespace content::detail {

namespace {

constexpr float kSlabBottom = kWaterLevel - 3.0f;  // deep enough that the quay wall shows below the water
constexpr float kDeckThickness = 1.0f;
constexpr float kRailingHeight = 1.0f;
constexpr float kRailingThickness = 0.4f;
constexpr float kSeaWallHeight = 1.2f;  // above the ground: stops a car, and lets the camera see over
constexpr float kSeaWallThickness = 1.0f;
constexpr float kDashLength = 4.0f;
constexpr float kDashWidth = 0.3f;
constexpr float kStopLineWidth = 0.6f;

engine::Vec3 StepVector(int direction) {
  return {static_cast<float>(kStepColumn[direction]), 0.0f, static_cast<float>(-kStepRow[direction])};
}

/// The right-hand side of a heading in this left-handed, y-up world.
engine::Vec3 RightOf(engine::Vec3 heading) { return {heading.z, 0.0f, -heading.x}; }

std::vector<Box> FlatBoxes(const CityMap& map, const std::function<bool(Cell)>& wanted, float y) {
  std::vector<Box> boxes;
  for (const CellRect& cells :
       MergeCells(map.columns, map.rows, [&](int c, int r) { return wanted(map.kind(c, r)) ? 0 : -1; })) {
    boxes.push_back(FlatBox(WorldRect(map, cells), y));
  }
  return boxes;
}

void AddSurfaces(const CityMap& map, CityLayout& layout) {
  layout.roads = FlatBoxes(
      map, [](Cell k) { return k == Cell::Road || k == Cell::Bridge; }, 0.0f);
  layout.sidewalks = FlatBoxes(
      map, [](Cell k) { return k == Cell::Building || k == Cell::Plaza || k == Cell::Ramp; }, 0.0f);
  layout.parks = FlatBoxes(
      map, [](Cell k) { return k == Cell::Park; }, 0.0f);
  layout.water = FlatBoxes(
      map, [](Cell k) { return k == Cell::Water; }, kWaterLevel);
}

void AddSlabs(const CityMap& map, CityLayout& layout) {
  auto land = [&](int c, int r) {
    const Cell k = map.kind(c, r);
    return k != Cell::Water && k != Cell::Bridge ? 0 : -1;
  };
  for (const CellRect& cells : MergeCells(map.columns, map.rows, land)) {
    layout.quays.push_back(SolidBox(WorldRect(map, cells), kSlabBottom, 0.0f));
    layout.colliders.push_back(layout.quays.back());
  }
  auto bridge = [&](int c, int r) { return map.kind(c, r) == Cell::Bridge ? 0 : -1; };
  for (const CellRect& cells : MergeCells(map.columns, map.rows, bridge)) {
    layout.colliders.push_back(SolidBox(WorldRect(map, cells), -kDeckThickness, 0.0f));
  }
}

/// A railing along the side of a bridge that faces open water, so bridges read as bridges and
/// only the quays let a car drop into the harbour.
void AddRailings(const CityMap& map, CityLayout& layout) {
  for (int d = 0; d < 4; ++d) {
    auto facesWater = [&](int c, int r) {
      return map.kind(c, r) == Cell::Bridge && map.kind(c + kStepColumn[d], r + kStepRow[d]) == Cell::Water ? 0 : -1;
    };
    for (const CellRect& cells : MergeCells(map.columns, map.rows, facesWater)) {
      Rect edge = WorldRect(map, cells);
      if (d == 0) edge.minZ = edge.maxZ - kRailingThickness;
      if (d == 1) edge.minX = edge.maxX - kRailingThickness;
      if (d == 2) edge.maxZ = edge.minZ + kRailingThickness;
      if (d == 3) edge.maxX = edge.minX + kRailingThickness;
      layout.colliders.push_back(SolidBox(edge, 0.0f, kRailingHeight));
    }
  }
}

/// The sea wall round the whole map, just outside its edge, in one piece per cell so that each piece
/// stays with the static ground around it. It closes the city: whatever a push does at the edge, a car
/// stays on the map (or falls into the harbour inside it).
void AddSeaWall(const CityMap& map, CityLayout& layout) {
  const Rect all = WorldRect(map, {0, 0, map.columns - 1, map.rows - 1});
  const float t = kSeaWallThickness;
  auto piece = [&](Rect rect) {
    layout.seaWall.push_back(SolidBox(rect, kSlabBottom, kSeaWallHeight));
    layout.colliders.push_back(layout.seaWall.back());
  };
  for (int c = 0; c < map.columns; ++c) {
    const Rect cell = WorldRect(map, {c, 0, c, 0});
    piece({cell.minX, all.maxZ, cell.maxX, all.maxZ + t});
    piece({cell.minX, all.minZ - t, cell.maxX, all.minZ});
  }
  for (int r = 0; r < map.rows; ++r) {
    Rect cell = WorldRect(map, {0, r, 0, r});
    // The first and last pieces reach round the corners.
    if (r == 0) cell.maxZ += t;
    if (r == map.rows - 1) cell.minZ -= t;
    piece({all.minX - t, cell.minZ, all.minX, cell.maxZ});
    piece({all.maxX, cell.minZ, all.maxX + t, cell.maxZ});
  }
}

void AddCentreDashes(const CityMap& map, int c, int r, CityLayout& layout) {
  const bool eastWest = map.isRoad(c - 1, r) || map.isRoad(c + 1, r);
  const bool northSouth = map.isRoad(c, r - 1) || map.isRoad(c, r + 1);
  if (eastWest == northSouth) return;  // junctions and lone cells carry no centre line
  const engine::Vec3 centre = CellCenter(map, c, r);
  const engine::Vec3 along = eastWest ? engine::kRight : engine::kForward;
  for (float offset : {-0.25f * kCellSize, 0.25f * kCellSize}) {
    const engine::Vec3 middle = centre + along * offset;
    layout.markings.push_back(
        {middle - along * (0.5f * kDashLength), middle + along * (0.5f * kDashLength), kDashWidth});
  }
}

/// Stop lines across the lane that enters a junction, where traffic waits.
void AddStopLines(const CityMap& map, int c, int r, CityLayout& layout) {
  const engine::Vec3 centre = CellCenter(map, c, r);
  for (int d = 0; d < 4; ++d) {
    if (!map.isRoad(c + kStepColumn[d], r + kStepRow[d])) continue;
    const engine::Vec3 outward = StepVector(d);
    const engine::Vec3 line = centre + outward * (0.5f * kCellSize + kStopLineWidth);
    const engine::Vec3 right = RightOf(-outward);
    layout.markings.push_back({line + right * 0.5f, line + right * (0.5f * kCellSize - 0.5f), kStopLineWidth});
  }
}

void AddMarkings(const CityMap& map, CityLayout& layout) {
  for (int r = 0; r < map.rows; ++r) {
    for (int c = 0; c < map.columns; ++c) {
      if (!map.isRoad(c, r)) continue;
      if (IsJunction(map, c, r)) {
        AddStopLines(map, c, r, layout);
      } else {
        AddCentreDashes(map, c, r, layout);
      }
    }
  }
}

}  // namespace

void BuildGround(const CityMap& map, CityLayout& layout) {
  AddSurfaces(map, layout);
  AddSlabs(map, layout);
  AddRailings(map, layout);
  AddSeaWall(map, layout);
  AddMarkings(map, layout);
}

}  // namespace content::detail
