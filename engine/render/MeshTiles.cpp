/*
 * Cuts a mesh into one smaller mesh per occupied ground square. Each triangle goes whole to the
 * square of its centre, so it may overhang the edge, and vertices are copied and renumbered per
 * tile.
 */
#include "engine/render/MeshTiles.h"

#include <cmath>
#include <map>
#include <unordered_map>
#include <utility>

namespace engine {

namespace {

struct Tile {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  std::unordered_map<uint32_t, uint32_t> placeOf;  // the mesh's vertex index to the tile's
};

}  // namespace

std::vector<MeshPtr> SplitIntoTiles(const Mesh& mesh, float tileSize) {
  const std::vector<Vertex>& vertices = mesh.vertices();
  const std::vector<uint32_t>& indices = mesh.indices();
  std::map<std::pair<int, int>, Tile> tiles;  // by (row, column), so the order is fixed
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    const Vec3 centre =
        (vertices[indices[t]].position + vertices[indices[t + 1]].position + vertices[indices[t + 2]].position) / 3.0f;
    // Floor keeps squares equal across zero: with tileSize 10, a centre at x = -3 falls in column
    // -1, where a bare cast would give 0.
    Tile& tile =
        tiles[{static_cast<int>(std::floor(centre.z / tileSize)), static_cast<int>(std::floor(centre.x / tileSize))}];
    for (size_t k = 0; k < 3; ++k) {
      // The size before the push is the new vertex's index; a repeated vertex keeps its first one.
      auto [place, fresh] = tile.placeOf.try_emplace(indices[t + k], static_cast<uint32_t>(tile.vertices.size()));
      if (fresh) tile.vertices.push_back(vertices[indices[t + k]]);
      tile.indices.push_back(place->second);
    }
  }
  std::vector<MeshPtr> out;
  out.reserve(tiles.size());
  for (auto& [key, tile] : tiles)
    out.push_back(std::make_shared<Mesh>(std::move(tile.vertices), std::move(tile.indices)));
  return out;
}

}  // namespace engine
