#include "engine/core/Recycler.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace engine {

#if defined(__SANITIZE_ADDRESS__)

void* AllocateRecycled(std::size_t size) { return ::operator new(size); }
void FreeRecycled(void* block, std::size_t) noexcept { ::operator delete(block); }

#else

namespace {

// Classes every 16 bytes up to 1 KiB (objects, components, short lists), then powers of two up to
// 64 KiB (particle budgets, Bullet's arrays); a larger block is the heap's alone.
constexpr std::size_t kStep = alignof(std::max_align_t);
constexpr std::size_t kFineLimit = 1024;
constexpr int kFineClasses = static_cast<int>(kFineLimit / kStep);
constexpr int kCoarseClasses = 6;
constexpr int kClasses = kFineClasses + kCoarseClasses;
constexpr std::size_t kLargest = kFineLimit << kCoarseClasses;

struct FreeBlock {
  FreeBlock* next;
};

// Objects, bodies and routines come and go on the main thread, but the thread pool's tasks run
// beside it and the allocator is public; an uncontended lock is cheap next to the heap call it saves.
std::mutex gMutex;
std::array<FreeBlock*, kClasses> gFree{};

int ClassOf(std::size_t size) {
  if (size <= kFineLimit) return size == 0 ? 0 : static_cast<int>((size - 1) / kStep);
  int c = kFineClasses;
  for (std::size_t block = kFineLimit * 2; block < size; block *= 2) ++c;
  return c;
}

std::size_t BlockSize(int c) {
  return c < kFineClasses ? static_cast<std::size_t>(c + 1) * kStep : kFineLimit << (c - kFineClasses + 1);
}

// An empty class takes this much from the heap at once, and at least a few blocks, and lays it out
// as blocks: a new peak of effects or bodies in the middle of a game reaches the heap once per
// chunk, not once per block.
constexpr std::size_t kChunk = 64 * 1024;
constexpr std::size_t kFewestPerChunk = 8;

}  // namespace

void* AllocateRecycled(std::size_t size) {
  if (size > kLargest) return ::operator new(size);
  const int c = ClassOf(size);
  std::lock_guard lock(gMutex);
  if (!gFree[c]) {
    const std::size_t block = BlockSize(c);
    const std::size_t count = std::max(kFewestPerChunk, kChunk / block);
    auto* chunk = static_cast<char*>(::operator new(block* count));
    for (std::size_t i = count; i-- > 0;) {
      auto* freed = reinterpret_cast<FreeBlock*>(chunk + i * block);
      freed->next = gFree[c];
      gFree[c] = freed;
    }
  }
  FreeBlock* taken = gFree[c];
  gFree[c] = taken->next;
  return taken;
}

void FreeRecycled(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (size > kLargest) {
    ::operator delete(block);
    return;
  }
  const int c = ClassOf(size);
  std::lock_guard lock(gMutex);
  auto* freed = static_cast<FreeBlock*>(block);
  freed->next = gFree[c];
  gFree[c] = freed;
}

#endif

namespace {
// The size sits in a header as wide as the heap's alignment, so what follows keeps that alignment.
constexpr std::size_t kSizeHeader = alignof(std::max_align_t);

unsigned char* HeaderOf(const void* block) {
  return static_cast<unsigned char*>(const_cast<void*>(block)) - kSizeHeader;
}
}  // namespace

void* AllocateSized(std::size_t size) {
  auto* raw = static_cast<unsigned char*>(AllocateRecycled(size + kSizeHeader));
  *reinterpret_cast<std::size_t*>(raw) = size;
  return raw + kSizeHeader;
}

std::size_t SizeOfSized(const void* block) noexcept {
  return block ? *reinterpret_cast<const std::size_t*>(HeaderOf(block)) : 0;
}

void FreeSized(void* block) noexcept {
  if (block) FreeRecycled(HeaderOf(block), SizeOfSized(block) + kSizeHeader);
}

}  // namespace engine
