#pragma once
// Internal helpers shared by the parts of the layout builder: cell rectangles and their world
// placement, and the greedy merge that turns a grid of cells into few rectangles.
#include <functional>
#include <vector>

#include "content/city/CityLayout.h"

namespace content::detail {

/// Cells [c0, c1] x [r0, r1], both ends included.
struct CellRect {
  int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
};

/// A rectangle on the ground in world units.
struct Rect {
  float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
};

/// Merges grid cells with the same non-negative key into few rectangles, row by row, widest first.
/// Cells whose key is negative are left out.
std::vector<CellRect> MergeCells(int columns, int rows, const std::function<int(int, int)>& key);

/// The world rectangle covered by a rectangle of map cells.
Rect WorldRect(const CityMap& map, const CellRect& cells);
/// A flat box at height y over a world rectangle.
Box FlatBox(const Rect& rect, float y = 0.0f);
/// A box over a world rectangle from height `bottom` to `top`.
Box SolidBox(const Rect& rect, float bottom, float top);

/// Heading in degrees (clockwise from +z, in [0, 360)) of the direction from `from` to `to`.
float YawTowards(engine::Vec3 from, engine::Vec3 to);

/// The four grid directions, clockwise from north, as (column, row) steps.
inline constexpr int kStepColumn[4] = {0, 1, 0, -1};
inline constexpr int kStepRow[4] = {-1, 0, 1, 0};
/// The yaw of each grid direction.
inline constexpr float kStepYaw[4] = {0.0f, 90.0f, 180.0f, 270.0f};

/// Number of road neighbours of a cell; a road cell with three or four is a junction.
int RoadNeighbours(const CityMap& map, int column, int row);
bool IsJunction(const CityMap& map, int column, int row);

}  // namespace content::detail
