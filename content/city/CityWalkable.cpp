// The walkable surface for the navigation mesh: land on a one-unit raster, with everything that
// stands on it cut out, merged back into few rectangles of two triangles each.
#include <cmath>

#include "content/city/detail/CityGrid.h"
#include "content/city/detail/CityParts.h"

namespace content::detail {

namespace {

// Holds one flag per world unit, with column 0 at the west edge and row 0 at the north edge. Units
// start open on land and close() only ever clears them, so obstacles may overlap and come in any
// order, but all must be closed before emitTriangles() reads the flags.
class Raster {
 public:
  Raster(const CityMap& map, const Box& bounds)
      : columns_(static_cast<int>(bounds.size.x)),
        rows_(static_cast<int>(bounds.size.z)),
        west_(bounds.center.x - 0.5f * bounds.size.x),
        north_(bounds.center.z + 0.5f * bounds.size.z),
        open_(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), 0) {
    // Integer division finds the map cell of a unit, which needs a whole-number cell size and
    // bounds whose north-west corner is that of the map.
    const int perCell = static_cast<int>(kCellSize);
    for (int r = 0; r < rows_; ++r) {
      for (int c = 0; c < columns_; ++c) {
        const Cell kind = map.kind(c / perCell, r / perCell);
        open_[index(c, r)] = kind != Cell::Water ? 1 : 0;
      }
    }
  }

  /// Closes every raster unit that the rectangle touches, however little.
  void close(float minX, float minZ, float maxX, float maxZ) {
    // Rounding outward gives a half-open range: edges 2.3 and 4.1 units from the west close units
    // 2, 3 and 4. Clamping leaves an empty range for a rectangle wholly outside.
    const int c0 = std::max(0, static_cast<int>(std::floor(minX - west_)));
    const int c1 = std::min(columns_, static_cast<int>(std::ceil(maxX - west_)));
    const int r0 = std::max(0, static_cast<int>(std::floor(north_ - maxZ)));
    const int r1 = std::min(rows_, static_cast<int>(std::ceil(north_ - minZ)));
    for (int r = r0; r < r1; ++r) {
      for (int c = c0; c < c1; ++c) open_[index(c, r)] = 0;
    }
  }

  void close(const Box& box) {
    close(box.center.x - 0.5f * box.size.x, box.center.z - 0.5f * box.size.z, box.center.x + 0.5f * box.size.x,
          box.center.z + 0.5f * box.size.z);
  }

  void emitTriangles(WalkableMesh& mesh) const {
    // All open units share key 0, so rectangles run across different kinds of land; -1 makes
    // MergeCells() skip closed ones.
    auto key = [&](int c, int r) { return open_[index(c, r)] != 0 ? 0 : -1; };
    for (const CellRect& cells : MergeCells(columns_, rows_, key)) {
      const float minX = west_ + static_cast<float>(cells.c0), maxX = west_ + static_cast<float>(cells.c1 + 1);
      const float maxZ = north_ - static_cast<float>(cells.r0), minZ = north_ - static_cast<float>(cells.r1 + 1);
      // Indices count from the vertices already in the mesh, so this is read before the insert.
      const int first = static_cast<int>(mesh.vertices.size());
      mesh.vertices.insert(mesh.vertices.end(),
                           {{minX, 0.0f, maxZ}, {maxX, 0.0f, maxZ}, {maxX, 0.0f, minZ}, {minX, 0.0f, minZ}});
      mesh.indices.insert(mesh.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
  }

 private:
  size_t index(int c, int r) const { return static_cast<size_t>(r) * static_cast<size_t>(columns_) + c; }

  // Declared before open_, whose initialiser multiplies them: members are initialised in
  // declaration order.
  int columns_, rows_;
  float west_, north_;
  std::vector<char> open_;
};

}  // namespace

void BuildWalkable(const CityMap& map, CityLayout& layout) {
  Raster raster(map, layout.bounds);
  for (const Building& building : layout.buildings) raster.close(building.box);
  // A trunk centred on a unit boundary in both axes closes four units, one centred in a unit just
  // one.
  for (const Tree& tree : layout.trees)
    raster.close(tree.base.x - 0.5f, tree.base.z - 0.5f, tree.base.x + 0.5f, tree.base.z + 0.5f);
  for (const Ramp& ramp : layout.ramps) {
    // Agents go round a ramp rather than over its drop: its whole cell-aligned extent is closed.
    const bool alongX = ramp.yaw == 90.0f || ramp.yaw == 270.0f;
    const float halfX = 0.5f * (alongX ? ramp.length : ramp.width);
    const float halfZ = 0.5f * (alongX ? ramp.width : ramp.length);
    raster.close(ramp.center.x - halfX, ramp.center.z - halfZ, ramp.center.x + halfX, ramp.center.z + halfZ);
  }
  raster.emitTriangles(layout.walkable);
}

}  // namespace content::detail
