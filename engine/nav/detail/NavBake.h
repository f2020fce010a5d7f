#pragma once
// Recast's voxel pipeline: walkable triangles in, one Detour tile of navigation mesh out.
#include <memory>
#include <vector>

#include "engine/nav/NavMeshSystem.h"

namespace engine::detail {

/// Detour tile bytes, allocated by Detour and handed over to the mesh that loads them.
struct NavTileData {
  std::unique_ptr<unsigned char, void (*)(void*)> bytes{nullptr, nullptr};
  int size = 0;
  explicit operator bool() const { return bytes != nullptr; }
};

/// `vertices` holds x, y, z per vertex and `triangles` three valid vertex indices per triangle.
/// Empty data (with a warning) when nothing walkable comes out.
NavTileData BakeNavTile(const std::vector<float>& vertices, const std::vector<int>& triangles,
                        const NavBakeSettings& settings);

}  // namespace engine::detail
