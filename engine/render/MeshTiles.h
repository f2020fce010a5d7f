#pragma once
// A large static mesh (a whole city's ground or buildings) cut into square tiles on the ground, so
// that the renderer can leave out the tiles no camera and no shadow can see.
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

/// The triangles of `mesh` grouped by the `tileSize` x `tileSize` square (in x and z) that holds
/// each triangle's centre, one mesh per square that holds any, in row order.
std::vector<MeshPtr> SplitIntoTiles(const Mesh& mesh, float tileSize);

}  // namespace engine
