#pragma once
// Detour trusts tile data: every count, offset and index in it is followed without a check. A tile
// read from a file that anyone who can write the data directory may have changed is checked
// against its own size first, so a bad one is baked over instead of crashing every start.
#include <cstddef>

namespace engine::detail {

/// Whether `size` bytes of tile data hold a tile as the game's bake makes them: the sections fill
/// the data exactly, and every index in them points inside its section.
bool IsSoundTile(const unsigned char* data, size_t size);

}  // namespace engine::detail
