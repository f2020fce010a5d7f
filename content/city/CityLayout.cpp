/*
 * Derives the layout by handing one map and one growing CityLayout to a fixed series of build
 * steps, and answers where a route slot's first car stands and where a cell's centre lies.
 */
#include "content/city/CityLayout.h"

#include "content/city/detail/CityGrid.h"
#include "content/city/detail/CityParts.h"

namespace content {

CityLayout BuildCityLayout(const CityMap& map) {
  CityLayout layout;
  layout.bounds = detail::FlatBox(detail::WorldRect(map, {0, 0, map.columns - 1, map.rows - 1}));
  detail::BuildPlayArea(map, layout);
  detail::BuildGround(map, layout);
  detail::BuildBuildings(map, layout);
  detail::BuildParkFeatures(map, layout);
  detail::BuildWalkable(map, layout);
  detail::BuildTrafficRoutes(map, layout);
  detail::BuildEnemyRoutes(map, layout);
  detail::BuildSpawns(map, layout);
  return layout;
}

Placement TrafficSlotCar(const TrafficRoute& route, int slot) {
  if (route.points.empty() || slot < 0 || slot >= static_cast<int>(route.startPoints.size())) return {};
  const int count = static_cast<int>(route.points.size());
  const int start = route.startPoints[static_cast<size_t>(slot)];
  if (start < 0 || start >= count) return {};
  // The route is a loop, so the point before 0 is the last one: with 8 points, start 0 gives 7 and
  // start 3 gives 2.
  const int before = start - 1 < 0 ? count - 1 : start - 1;
  const Placement& point = route.points[static_cast<size_t>(before)];
  // Half a turn can pass 360, so 270 becomes 450 and wraps to 90.
  const float yaw = point.yaw + 180.0f;
  return {point.position, yaw >= 360.0f ? yaw - 360.0f : yaw};
}

engine::Vec3 CellCenter(const CityMap& map, int column, int row) {
  return detail::FlatBox(detail::WorldRect(map, {column, row, column, row})).center;
}

}  // namespace content
