// Cutting a large mesh into ground tiles keeps every triangle, once, in the tile of its centre.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/render/MeshTiles.h"

namespace engine {
namespace {

TEST(MeshTiles, EveryTriangleLandsOnceInTheTileOfItsCentre) {
  // A 100 x 60 ground of 10-unit squares, from -50 to 50 in x and -30 to 30 in z.
  MeshBuilder ground;
  for (int x = -5; x < 5; ++x) {
    for (int z = -3; z < 3; ++z) {
      ground.add(*Mesh::plane({10.0f, 10.0f}),
                 {10.0f * static_cast<float>(x) + 5.0f, 0.0f, 10.0f * static_cast<float>(z) + 5.0f});
    }
  }
  MeshPtr whole = ground.build();
  std::vector<MeshPtr> tiles = SplitIntoTiles(*whole, 32.0f);

  ASSERT_EQ(tiles.size(), 4u * 2u) << "x from -64 to 64 in 4 tiles, z from -32 to 32 in 2";
  size_t triangles = 0;
  std::map<std::pair<int, int>, int> seen;
  for (const MeshPtr& tile : tiles) {
    triangles += tile->indices().size() / 3;
    const Vec3 centre = (tile->boundsMin() + tile->boundsMax()) * 0.5f;
    ++seen[{static_cast<int>(std::floor(centre.x / 32.0f)), static_cast<int>(std::floor(centre.z / 32.0f))}];
    EXPECT_LE(tile->boundsMax().x - tile->boundsMin().x, 32.0f + 10.0f) << "a tile reaches its square plus a triangle";
    for (uint32_t i : tile->indices()) ASSERT_LT(i, tile->vertices().size());
  }
  EXPECT_EQ(triangles, whole->indices().size() / 3);
  EXPECT_EQ(seen.size(), tiles.size()) << "no two tiles share a square";
}

}  // namespace
}  // namespace engine
