// Traffic loops. Each loop runs clockwise round a block (or two neighbouring blocks) in the lane next
// to the kerb, which with right-hand traffic is the right lane, and turns only right. So no two loops
// share a lane or a corner of a junction: two cars of different loops never meet head on or
// across each other, and a car's obstacle ray can only ever stop it behind a car of its own loop.
// Loops are long enough for their cars that such a queue always has a free car at its head.
#include <algorithm>
#include <cmath>

#include "content/city/detail/CityGrid.h"
#include "content/city/detail/CityParts.h"

namespace content::detail {

namespace {

constexpr float kLaneFromKerb = 0.5f * kCellSize - kLaneOffset;
constexpr float kStopBack = 5.0f;       // the wait point sits this far before the junction's edge
constexpr float kSlotSpacing = 150.0f;  // route length per traffic car
constexpr float kArcSteps[] = {30.0f, 60.0f};

engine::Vec3 StepVector(int direction) {
  return {static_cast<float>(kStepColumn[direction]), 0.0f, static_cast<float>(-kStepRow[direction])};
}

/// The rectangles of non-road cells that are ringed by road on every side.
std::vector<CellRect> RingedBlocks(const CityMap& map) {
  std::vector<CellRect> blocks;
  std::vector<char> seen(map.cells.size(), 0);
  auto at = [&](int c, int r) -> char& { return seen[static_cast<size_t>(r) * map.columns + c]; };
  for (int r = 0; r < map.rows; ++r) {
    for (int c = 0; c < map.columns; ++c) {
      if (map.isRoad(c, r) || at(c, r)) continue;
      CellRect box{c, r, c, r};
      int count = 0;
      std::vector<std::pair<int, int>> open{{c, r}};
      at(c, r) = 1;
      while (!open.empty()) {
        const auto [x, y] = open.back();
        open.pop_back();
        ++count;
        box = {std::min(box.c0, x), std::min(box.r0, y), std::max(box.c1, x), std::max(box.r1, y)};
        for (int d = 0; d < 4; ++d) {
          const int nx = x + kStepColumn[d], ny = y + kStepRow[d];
          if (nx < 0 || ny < 0 || nx >= map.columns || ny >= map.rows || map.isRoad(nx, ny) || at(nx, ny)) continue;
          at(nx, ny) = 1;
          open.push_back({nx, ny});
        }
      }
      bool ringed = count == (box.c1 - box.c0 + 1) * (box.r1 - box.r0 + 1);
      for (int y = box.r0 - 1; y <= box.r1 + 1 && ringed; ++y) {
        for (int x = box.c0 - 1; x <= box.c1 + 1 && ringed; ++x) {
          const bool ring = x < box.c0 || x > box.c1 || y < box.r0 || y > box.r1;
          ringed = !ring || map.isRoad(x, y);
        }
      }
      if (ringed) blocks.push_back(box);
    }
  }
  return blocks;
}

/// Joins every other pair of east-west neighbours into one loop, staggered from one row of blocks to the
/// next, so that some cars go straight through junctions and the streets between pairs still see traffic
/// from the neighbouring loops.
std::vector<CellRect> LoopAreas(const std::vector<CellRect>& blocks) {
  std::vector<CellRect> areas;
  std::vector<char> used(blocks.size(), 0);
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (used[i]) continue;
    used[i] = 1;
    CellRect area = blocks[i];
    const bool pairHere = (area.c0 / 5 + area.r0 / 5) % 2 == 0;
    for (size_t j = i + 1; j < blocks.size() && pairHere; ++j) {
      const CellRect& next = blocks[j];
      if (used[j] || next.r0 != area.r0 || next.r1 != area.r1 || next.c0 != area.c1 + 2) continue;
      used[j] = 1;
      area.c1 = next.c1;
      break;
    }
    areas.push_back(area);
  }
  return areas;
}

struct LoopBuilder {
  const CityMap& map;
  TrafficRoute route;

  void point(engine::Vec3 position, bool wait) {
    if (wait) route.waitPoints.push_back(static_cast<int>(route.points.size()));
    route.points.push_back({position, 0.0f});
  }

  /// One side of the loop: a point at every cell edge, and a wait point before each junction ahead.
  void side(engine::Vec3 kerbStart, int heading, int outward, int column, int row, int cells) {
    const engine::Vec3 along = StepVector(heading);
    const engine::Vec3 lane = kerbStart + StepVector(outward) * kLaneFromKerb;
    for (int k = 0; k <= cells; ++k) {
      const engine::Vec3 edge = lane + along * (kCellSize * static_cast<float>(k));
      const bool junctionAhead =
          k > 0 && IsJunction(map, column + kStepColumn[heading] * k, row + kStepRow[heading] * k);
      if (junctionAhead) point(edge - along * kStopBack, true);
      point(edge, false);
    }
  }

  /// The right turn round a kerb corner.
  void corner(engine::Vec3 kerbCorner, int fromOutward, int toOutward) {
    for (float degrees : kArcSteps) {
      const float a = degrees * engine::kDeg2Rad;
      point(kerbCorner + (StepVector(fromOutward) * std::cos(a) + StepVector(toOutward) * std::sin(a)) * kLaneFromKerb,
            false);
    }
  }

  void faceNextPoints() {
    const size_t count = route.points.size();
    for (size_t i = 0; i < count; ++i) {
      route.points[i].yaw = YawTowards(route.points[i].position, route.points[(i + 1) % count].position);
    }
  }

  /// Slots spread evenly along the loop, one per kSlotSpacing units of road.
  void addSlots() {
    const size_t count = route.points.size();
    std::vector<float> distance(count, 0.0f);
    for (size_t i = 1; i < count; ++i) {
      distance[i] = distance[i - 1] + engine::Distance(route.points[i - 1].position, route.points[i].position);
    }
    const float length = distance.back() + engine::Distance(route.points.back().position, route.points[0].position);
    const int slots = std::max(1, static_cast<int>(length / kSlotSpacing));
    for (int s = 0; s < slots; ++s) {
      const float wanted = length * (static_cast<float>(s) + 0.5f) / static_cast<float>(slots);
      const auto nearest = std::min_element(distance.begin(), distance.end(), [&](float a, float b) {
        return std::abs(a - wanted) < std::abs(b - wanted);
      });
      route.startPoints.push_back(static_cast<int>(nearest - distance.begin()));
    }
  }
};

TrafficRoute LoopAround(const CityMap& map, const CellRect& area) {
  const Rect kerb = WorldRect(map, area);
  const engine::Vec3 corners[4] = {{kerb.minX, 0.0f, kerb.maxZ},
                                   {kerb.maxX, 0.0f, kerb.maxZ},
                                   {kerb.maxX, 0.0f, kerb.minZ},
                                   {kerb.minX, 0.0f, kerb.minZ}};
  // The first ring cell of each side, walking clockwise: north side eastward, east side southward...
  const int startColumn[4] = {area.c0, area.c1 + 1, area.c1, area.c0 - 1};
  const int startRow[4] = {area.r0 - 1, area.r0, area.r1 + 1, area.r1};
  const int width = area.c1 - area.c0 + 1, height = area.r1 - area.r0 + 1;
  LoopBuilder loop{map, {}};
  for (int s = 0; s < 4; ++s) {
    const int heading = (s + 1) % 4;
    loop.side(corners[s], heading, s, startColumn[s], startRow[s], s % 2 == 0 ? width : height);
    loop.corner(corners[(s + 1) % 4], s, heading);
  }
  loop.faceNextPoints();
  loop.addSlots();
  return loop.route;
}

}  // namespace

void BuildTrafficRoutes(const CityMap& map, CityLayout& layout) {
  for (const CellRect& area : LoopAreas(RingedBlocks(map))) layout.traffic.push_back(LoopAround(map, area));
}

}  // namespace content::detail
