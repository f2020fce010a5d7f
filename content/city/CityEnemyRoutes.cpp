// The three enemy loops: one round the edge of the road network and two serpentines, one east-west
// and one north-south, so that between them they cross every district. Each loop visits a few anchor
// junctions in order, joined by the road path with the fewest turns; the enemy's navigation agent
// drives between its points, so a point sits at every turn and every few cells along a straight.
#include <algorithm>
#include <climits>
#include <queue>

#include "content/city/detail/CityGrid.h"
#include "content/city/detail/CityParts.h"

namespace content::detail {

namespace {

constexpr int kTurnCost = 4;    // in cells: a detour of a few cells beats an extra turn
constexpr int kPointEvery = 4;  // cells between points on a straight run

struct Anchor {
  float u, v;  // -1 .. 1 across the road network, v = 1 at its north edge
};

const std::vector<Anchor> kShapes[kEnemyRouteCount] = {
    {{-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}},
    {{-0.9f, 0.8f},
     {0.9f, 0.8f},
     {0.9f, 0.3f},
     {-0.9f, 0.3f},
     {-0.9f, -0.3f},
     {0.9f, -0.3f},
     {0.9f, -0.8f},
     {-0.9f, -0.8f}},
    {{-0.75f, -0.9f},
     {-0.75f, 0.9f},
     {-0.25f, 0.9f},
     {-0.25f, -0.9f},
     {0.25f, -0.9f},
     {0.25f, 0.9f},
     {0.75f, 0.9f},
     {0.75f, -0.9f}},
};

struct GridCell {
  int c = 0, r = 0;
  bool operator==(const GridCell&) const = default;
};

class RoadPaths {
 public:
  explicit RoadPaths(const CityMap& map) : map_(map) {}

  /// The junction nearest to a point given across the road network's extent.
  GridCell anchor(const Anchor& a) const {
    int c0 = map_.columns, r0 = map_.rows, c1 = -1, r1 = -1;
    forEachJunction(
        [&](int c, int r) { c0 = std::min(c0, c), c1 = std::max(c1, c), r0 = std::min(r0, r), r1 = std::max(r1, r); });
    const float wantC = 0.5f * static_cast<float>(c0 + c1) + 0.5f * a.u * static_cast<float>(c1 - c0);
    const float wantR = 0.5f * static_cast<float>(r0 + r1) - 0.5f * a.v * static_cast<float>(r1 - r0);
    GridCell best;
    float bestDistance = 1e30f;
    forEachJunction([&](int c, int r) {
      const float dc = static_cast<float>(c) - wantC, dr = static_cast<float>(r) - wantR;
      if (dc * dc + dr * dr < bestDistance) bestDistance = dc * dc + dr * dr, best = {c, r};
    });
    return best;
  }

  /// Cells from `from` to `to` along roads with the fewest turns, never reversing; `heading` is the
  /// direction the path arrived at `from` in, or -1 for any. Empty when `to` cannot be reached.
  std::vector<GridCell> path(GridCell from, GridCell to, int& heading) const {
    const size_t states = map_.cells.size() * 4;
    std::vector<int> cost(states, INT_MAX), parent(states, -1);
    using Entry = std::pair<int, int>;  // cost, state
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    for (int d = 0; d < 4; ++d) {
      if (heading >= 0 && d != heading) continue;
      cost[state(from, d)] = 0;
      open.push({0, state(from, d)});
    }
    int reached = -1;
    while (!open.empty()) {
      const auto [c, s] = open.top();
      open.pop();
      if (c != cost[static_cast<size_t>(s)]) continue;
      const GridCell cell = cellOf(s);
      if (cell == to && !(cell == from)) {
        reached = s;
        break;
      }
      for (int d = 0; d < 4; ++d) {
        const GridCell next{cell.c + kStepColumn[d], cell.r + kStepRow[d]};
        if (d == (s % 4 + 2) % 4 || !map_.isRoad(next.c, next.r)) continue;
        const int step = c + 1 + (d == s % 4 ? 0 : kTurnCost);
        const size_t n = state(next, d);
        if (step < cost[n]) cost[n] = step, parent[n] = s, open.push({step, static_cast<int>(n)});
      }
    }
    std::vector<GridCell> cells;
    if (reached < 0) return cells;
    heading = reached % 4;
    for (int s = reached; s >= 0; s = parent[static_cast<size_t>(s)]) cells.push_back(cellOf(s));
    cells.pop_back();  // `from` itself ends the previous leg
    std::reverse(cells.begin(), cells.end());
    return cells;
  }

 private:
  template <typename F>
  void forEachJunction(F&& visit) const {
    for (int r = 0; r < map_.rows; ++r) {
      for (int c = 0; c < map_.columns; ++c) {
        if (IsJunction(map_, c, r)) visit(c, r);
      }
    }
  }
  size_t state(GridCell cell, int d) const {
    return (static_cast<size_t>(cell.r) * static_cast<size_t>(map_.columns) + static_cast<size_t>(cell.c)) * 4 +
           static_cast<size_t>(d);
  }
  GridCell cellOf(int s) const { return {(s / 4) % map_.columns, (s / 4) / map_.columns}; }

  const CityMap& map_;
};

/// Keeps the cells where the loop turns and every few cells between them.
std::vector<Placement> RoutePoints(const CityMap& map, const std::vector<GridCell>& loop) {
  std::vector<Placement> points;
  const size_t count = loop.size();
  int sinceLast = 0;
  for (size_t i = 0; i < count; ++i) {
    const GridCell& before = loop[(i + count - 1) % count];
    const GridCell& here = loop[i];
    const GridCell& after = loop[(i + 1) % count];
    const bool turns = (here.c - before.c) != (after.c - here.c) || (here.r - before.r) != (after.r - here.r);
    if (turns || ++sinceLast >= kPointEvery) {
      points.push_back({CellCenter(map, here.c, here.r), 0.0f});
      sinceLast = 0;
    }
  }
  for (size_t i = 0; i < points.size(); ++i) {
    points[i].yaw = YawTowards(points[i].position, points[(i + 1) % points.size()].position);
  }
  return points;
}

std::vector<Placement> EnemyLoop(const CityMap& map, const RoadPaths& roads, const std::vector<Anchor>& shape) {
  std::vector<GridCell> anchors;
  for (const Anchor& a : shape) {
    const GridCell cell = roads.anchor(a);
    if (anchors.empty() || !(anchors.back() == cell)) anchors.push_back(cell);
  }
  if (anchors.size() > 1 && anchors.front() == anchors.back()) anchors.pop_back();
  std::vector<GridCell> loop;
  int heading = -1;
  for (size_t i = 0; i < anchors.size() && anchors.size() > 1; ++i) {
    const std::vector<GridCell> leg = roads.path(anchors[i], anchors[(i + 1) % anchors.size()], heading);
    if (leg.empty()) return {};
    loop.insert(loop.end(), leg.begin(), leg.end());
  }
  return RoutePoints(map, loop);
}

}  // namespace

void BuildEnemyRoutes(const CityMap& map, CityLayout& layout) {
  const RoadPaths roads(map);
  for (int i = 0; i < kEnemyRouteCount; ++i)
    layout.enemyRoutes[static_cast<size_t>(i)] = EnemyLoop(map, roads, kShapes[i]);
}

}  // namespace content::detail
