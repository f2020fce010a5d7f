#include "engine/physics/detail/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <mutex>

namespace engine::detail {
namespace {

// Blocks of 32 bytes to 64 KiB in powers of two; a larger request goes to the heap unrecycled.
constexpr int kClasses = 12;
constexpr size_t kSmallest = 32;
constexpr size_t kHeader = alignof(std::max_align_t);  // keeps the heap's alignment for the caller
constexpr int kUnpooled = kClasses;

struct FreeBlock {
  FreeBlock* next;
};

std::array<FreeBlock*, kClasses> gFree{};
std::mutex gMutex;

int ClassOf(size_t size) {
  size_t block = kSmallest;
  for (int c = 0; c < kClasses; ++c, block *= 2) {
    if (size <= block) return c;
  }
  return kUnpooled;
}

void* Allocate(size_t size) {
  const int c = ClassOf(size);
  unsigned char* raw = nullptr;
  if (c != kUnpooled) {
    std::lock_guard lock(gMutex);
    if (FreeBlock* block = gFree[c]) {
      gFree[c] = block->next;
      raw = reinterpret_cast<unsigned char*>(block);
    }
  }
  if (!raw) {
    raw = static_cast<unsigned char*>(std::malloc(kHeader + (c == kUnpooled ? size : kSmallest << c)));
    if (!raw) return nullptr;
  }
  *reinterpret_cast<int*>(raw) = c;
  return raw + kHeader;
}

void Release(void* memory) {
  if (!memory) return;
  unsigned char* raw = static_cast<unsigned char*>(memory) - kHeader;
  const int c = *reinterpret_cast<int*>(raw);
  if (c == kUnpooled) {
    std::free(raw);
    return;
  }
  std::lock_guard lock(gMutex);
  auto* block = reinterpret_cast<FreeBlock*>(raw);
  block->next = gFree[c];
  gFree[c] = block;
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
