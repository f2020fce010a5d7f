/*
 * Places map cells in the world, groups them into rectangles and answers questions about their
 * neighbours. Columns grow eastward with x, but rows grow southward while z falls, and the map is
 * centred on the world origin. The functions keep no state between calls, and MergeCells() knows
 * cells only through the caller's key function.
 */
#include "content/city/detail/CityGrid.h"

#include <cmath>

namespace content::detail {

std::vector<CellRect> MergeCells(int columns, int rows, const std::function<int(int, int)>& key) {
  std::vector<CellRect> result;
  std::vector<char> used(static_cast<size_t>(columns) * static_cast<size_t>(rows), 0);
  auto free = [&](int c, int r, int k) {
    return used[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)] == 0 && key(c, r) == k;
  };
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const int k = key(c, r);
      if (k < 0 || !free(c, r, k)) continue;
      int c1 = c;
      while (c1 + 1 < columns && free(c1 + 1, r, k)) ++c1;
      int r1 = r;
      // The width is fixed before the rectangle grows south, and one unsuitable cell stops the
      // growth: three open cells above two become a 3 x 1 and a 2 x 1 rectangle.
      for (bool grows = true; grows && r1 + 1 < rows;) {
        for (int x = c; x <= c1 && grows; ++x) grows = free(x, r1 + 1, k);
        if (grows) ++r1;
      }
      for (int y = r; y <= r1; ++y) {
        for (int x = c; x <= c1; ++x) used[static_cast<size_t>(y) * static_cast<size_t>(columns) + x] = 1;
      }
      result.push_back({c, r, c1, r1});
    }
  }
  return result;
}

Rect WorldRect(const CityMap& map, const CellRect& cells) {
  // Four columns put the west edge at -2 cell sizes, so column 0 spans -2 to -1.
  const float west = -0.5f * kCellSize * static_cast<float>(map.columns);
  const float north = 0.5f * kCellSize * static_cast<float>(map.rows);
  return {west + kCellSize * static_cast<float>(cells.c0), north - kCellSize * static_cast<float>(cells.r1 + 1),
          west + kCellSize * static_cast<float>(cells.c1 + 1), north - kCellSize * static_cast<float>(cells.r0)};
}

Box FlatBox(const Rect& rect, float y) {
  return {{0.5f * (rect.minX + rect.maxX), y, 0.5f * (rect.minZ + rect.maxZ)},
          {rect.maxX - rect.minX, 0.0f, rect.maxZ - rect.minZ}};
}

Box SolidBox(const Rect& rect, float bottom, float top) {
  Box box = FlatBox(rect, 0.5f * (bottom + top));
  box.size.y = top - bottom;
  return box;
}

float YawTowards(engine::Vec3 from, engine::Vec3 to) {
  // Passing x before z makes 0 point to +z and 90 to +x; due west comes out as -90 and is returned
  // as 270.
  const float yaw = std::atan2(to.x - from.x, to.z - from.z) * engine::kRad2Deg;
  return yaw < 0.0f ? yaw + 360.0f : yaw;
}

int RoadNeighbours(const CityMap& map, int column, int row) {
  int count = 0;
  for (int d = 0; d < 4; ++d) count += map.isRoad(column + kStepColumn[d], row + kStepRow[d]) ? 1 : 0;
  return count;
}

bool IsJunction(const CityMap& map, int column, int row) {
  return map.isRoad(column, row) && RoadNeighbours(map, column, row) >= 3;
}

}  // namespace content::detail
