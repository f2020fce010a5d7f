#include "engine/physics/detail/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include "engine/core/Recycler.h"

namespace engine::detail {

bool RecycleBulletMemory() {
  static const bool installed = [] {
    // Bullet frees without a size, and aligns its objects further inside the block itself.
    btAlignedAllocSetCustom(AllocateSized, FreeSized);
    return true;
  }();
  return installed;
}

}  // namespace engine::detail
