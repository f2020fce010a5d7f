#pragma once
// Memory for what is made and removed during play (objects, components, physics bodies and the
// lists inside them): a freed block waits on the free list of its size class for the next request
// of that class, so steady play reaches the heap only when more is alive at once than ever before.
// Address-sanitizer builds recycle too, so the sanitizers check the code that ships: there a waiting
// block is poisoned, and touching it is reported as a use after free.
#include <cstddef>
#include <new>
#include <vector>

namespace engine {

/// At least `size` bytes aligned like operator new: a recycled block of its size class if one waits.
void* AllocateRecycled(std::size_t size);
/// Hands back a block from AllocateRecycled, with the size it was asked for.
void FreeRecycled(void* block, std::size_t size) noexcept;

/// For libraries that free without a size (Bullet, SQLite): a recycled block that keeps the size it
/// was asked for in front of what it hands out, aligned like operator new.
void* AllocateSized(std::size_t size);
/// The size a block from AllocateSized was asked for.
std::size_t SizeOfSized(const void* block) noexcept;
/// Hands back a block from AllocateSized; nullptr is ignored.
void FreeSized(void* block) noexcept;

/// Base of the classes whose objects are made and removed during play: they live in recycled blocks.
/// The size a deleting destructor passes is the real object's, so derived classes need nothing.
class Recycled {
 public:
  static void* operator new(std::size_t size) { return AllocateRecycled(size); }
  static void operator delete(void* block, std::size_t size) noexcept { FreeRecycled(block, size); }
  // Over-aligned classes keep the heap's aligned forms.
  static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
  static void operator delete(void* block, std::size_t, std::align_val_t align) noexcept {
    ::operator delete(block, align);
  }
};

/// The allocator of the containers inside recycled objects.
template <class T>
struct RecyclingAllocator {
  static_assert(alignof(T) <= alignof(std::max_align_t), "recycled blocks have the heap's alignment");
  using value_type = T;
  // NOLINTNEXTLINE(bugprone-sizeof-expression): T is often a pointer, and its own size is the one meant
  static constexpr std::size_t kElementSize = sizeof(T);

  RecyclingAllocator() = default;
  template <class U>
  RecyclingAllocator(const RecyclingAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / kElementSize) throw std::bad_array_new_length();
    return static_cast<T*>(AllocateRecycled(n * kElementSize));
  }
  void deallocate(T* p, std::size_t n) noexcept { FreeRecycled(p, n * kElementSize); }
  friend bool operator==(const RecyclingAllocator&, const RecyclingAllocator&) { return true; }
};

template <class T>
using RecycledVector = std::vector<T, RecyclingAllocator<T>>;

}  // namespace engine
