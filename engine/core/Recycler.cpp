#include "engine/core/Recycler.h"

#include <algorithm>
#include <array>
#include <mutex>

// GCC marks an address-sanitizer build with a macro, clang with a feature.
#if defined(__SANITIZE_ADDRESS__)
#define SIREN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SIREN_ASAN 1
#endif
#endif
#if defined(SIREN_ASAN)
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>

// The free lists run through poisoned blocks: the leak check follows pointers there too, or every
// block waiting on a list would count as leaked.
extern "C" const char* __lsan_default_options() { return "use_poisoned=1"; }
#endif

namespace engine {

namespace {

// Classes every 16 bytes up to 1 KiB (objects, components, short lists), then powers of two up to
// 64 KiB (particle budgets, Bullet's arrays); a larger block is the heap's alone.
constexpr std::size_t kStep = alignof(std::max_align_t);
constexpr std::size_t kFineLimit = 1024;
constexpr int kFineClasses = static_cast<int>(kFineLimit / kStep);
constexpr int kCoarseClasses = 6;
constexpr int kClasses = kFineClasses + kCoarseClasses;
constexpr std::size_t kLargest = kFineLimit << kCoarseClasses;

// Under the address sanitizer a block waiting on a free list is poisoned, and only the size asked
// for is unpoisoned when it is handed out again, so a use after free, a block handed back twice and
// a read past the size asked for are reported as they are for the heap's own blocks. An empty class
// takes one block at a time from the heap there, not a chunk: the heap's guard zones then sit
// between blocks, and a block that is never handed back still shows as a leak.
#if defined(SIREN_ASAN)
constexpr bool kSanitized = true;
void Poison(void* block, std::size_t size) { ASAN_POISON_MEMORY_REGION(block, size); }
void Unpoison(void* block, std::size_t size) { ASAN_UNPOISON_MEMORY_REGION(block, size); }
#else
constexpr bool kSanitized = false;
void Poison(void*, std::size_t) {}
void Unpoison(void*, std::size_t) {}
#endif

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
// chunk, not once per block. Past its first chunks a class takes as many blocks again as it already
// has, so a chase that keeps setting new peaks reaches the heap a few times in all, not once per
// chunk's worth of wrecks.
constexpr std::size_t kChunk = 64 * 1024;
constexpr std::size_t kFewestPerChunk = 8;
std::array<std::size_t, kClasses> gBlocks{};  // what each class has taken from the heap

void Push(int c, void* block) {
  Unpoison(block, sizeof(FreeBlock));
  auto* freed = static_cast<FreeBlock*>(block);
  freed->next = gFree[c];
  gFree[c] = freed;
  Poison(block, BlockSize(c));
}

void* Pop(int c, std::size_t size) {
  FreeBlock* taken = gFree[c];
  Unpoison(taken, sizeof(FreeBlock));
  gFree[c] = taken->next;
  Poison(taken, sizeof(FreeBlock));
  Unpoison(taken, size);
  return taken;
}

void Refill(int c) {
  const std::size_t block = BlockSize(c);
  const std::size_t count = kSanitized ? 1 : std::max({kFewestPerChunk, kChunk / block, gBlocks[c]});
  gBlocks[c] += count;
  auto* chunk = static_cast<char*>(::operator new(block* count));
  for (std::size_t i = count; i-- > 0;) Push(c, chunk + i * block);
}

}  // namespace

void* AllocateRecycled(std::size_t size) {
  if (size > kLargest) return ::operator new(size);
  const int c = ClassOf(size);
  std::lock_guard lock(gMutex);
  if (!gFree[c]) Refill(c);
  return Pop(c, size);
}

void FreeRecycled(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (size > kLargest) {
    ::operator delete(block);
    return;
  }
  // A block that waits is poisoned from its first byte: touching it reports one handed back twice.
  if (kSanitized && size > 0) static_cast<void>(*static_cast<volatile const char*>(block));
  const int c = ClassOf(size);
  std::lock_guard lock(gMutex);
  Push(c, block);
}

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
