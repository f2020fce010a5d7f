#include "engine/physics/detail/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>

#include "engine/core/Recycler.h"

namespace engine::detail {
namespace {

// Bullet frees without a size, so each block starts with its own; the header keeps the heap's
// alignment for the caller (Bullet aligns its objects further inside the block itself).
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* Allocate(std::size_t size) {
  const std::size_t total = kHeader + size;
  auto* raw = static_cast<unsigned char*>(AllocateRecycled(total));
  *reinterpret_cast<std::size_t*>(raw) = total;
  return raw + kHeader;
}

void Release(void* memory) {
  if (!memory) return;
  unsigned char* raw = static_cast<unsigned char*>(memory) - kHeader;
  FreeRecycled(raw, *reinterpret_cast<std::size_t*>(raw));
}

}  // namespace

bool RecycleBulletMemory() {
  static const bool installed = [] {
    btAlignedAllocSetCustom(Allocate, Release);
    return true;
  }();
  return installed;
}

}  // namespace engine::detail
