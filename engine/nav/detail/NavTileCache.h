#pragma once
// Baked tiles kept on disk, named by a hash of what they were baked from, so a scene whose walkable
// geometry has not changed loads its mesh instead of baking it again (the city's bake takes most
// of a play scene's load). The same files are shipped with the game, baked while building it.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/nav/detail/NavBake.h"

namespace engine::detail {

/// Changes whenever the geometry, the settings, the Detour data version or the file layout does.
uint64_t NavBakeKey(const std::vector<float>& vertices, const std::vector<int>& triangles,
                    const NavBakeSettings& settings);
/// The tile stored under `key` in `directory`; empty when there is none, or the file is damaged or
/// holds tile data that does not check out. Something other than a regular file there, or a file
/// larger than a tile can be, is passed over with a warning and never waited on.
NavTileData LoadCachedTile(const std::filesystem::path& directory, uint64_t key);
/// Stores the tile under `key`, replacing the tiles stored under other keys. False when it cannot
/// be written.
bool StoreCachedTile(const std::filesystem::path& directory, uint64_t key, const NavTileData& tile);

}  // namespace engine::detail
