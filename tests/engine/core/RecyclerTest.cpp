#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Recycler.h"
#include "engine/core/Scratch.h"

// GCC marks an address-sanitizer build with a macro, clang with a feature.
#if defined(__SANITIZE_ADDRESS__)
#define SIREN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SIREN_ASAN 1
#endif
#endif

namespace {

#if defined(SIREN_ASAN)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Across the fine classes, their edges, the coarse ones and past the largest.
const std::vector<size_t> kSizes = {1, 15, 16, 17, 48, 100, 1023, 1024, 1025, 3000, 40000, 65536, 65537, 200000};

TEST(Recycler, BlocksAreAlignedAndHoldTheirWholeSizeApart) {
  std::vector<unsigned char*> blocks;
  for (int round = 0; round < 3; ++round) {  // the second and third rounds come off the free lists
    for (size_t i = 0; i < kSizes.size(); ++i) {
      auto* b = static_cast<unsigned char*>(engine::AllocateRecycled(kSizes[i]));
      EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % alignof(std::max_align_t), 0u) << kSizes[i];
      std::memset(b, static_cast<int>(i + 1), kSizes[i]);
      blocks.push_back(b);
    }
    for (size_t i = 0; i < kSizes.size(); ++i) {
      unsigned char* b = blocks[i];
      for (size_t k = 0; k < kSizes[i]; ++k) {
        ASSERT_EQ(b[k], static_cast<unsigned char>(i + 1)) << "size " << kSizes[i] << " byte " << k;
      }
      engine::FreeRecycled(b, kSizes[i]);
    }
    blocks.clear();
  }
}

TEST(Recycler, FreedBlockServesItsClassOnly) {
  void* a = engine::AllocateRecycled(40);
  engine::FreeRecycled(a, 40);
  void* other = engine::AllocateRecycled(56);  // the next class up
  EXPECT_NE(other, a);
  void* same = engine::AllocateRecycled(33);  // 33 to 48 bytes share a class
  EXPECT_EQ(same, a);
  engine::FreeRecycled(same, 33);
  engine::FreeRecycled(other, 56);
}

TEST(Recycler, RemakingWhatWasRemovedReusesItsMemory) {
  std::vector<void*> first;
  for (int i = 0; i < 200; ++i) first.push_back(engine::AllocateRecycled(96));
  for (void* b : first) engine::FreeRecycled(b, 96);
  std::set<void*> known(first.begin(), first.end());
  std::vector<void*> second;
  for (int i = 0; i < 200; ++i) second.push_back(engine::AllocateRecycled(96));
  for (void* b : second) EXPECT_TRUE(known.count(b)) << "a new block while freed ones waited";
  for (void* b : second) engine::FreeRecycled(b, 96);
}

// A class with nothing waiting takes a whole chunk from the heap and hands it out block by block.
TEST(Recycler, ANewPeakIsCarvedFromOneChunk) {
  if (kSanitized) GTEST_SKIP() << "address-sanitizer builds take one block at a time, with guard zones between";
  constexpr size_t kSize = 944;  // a class no other test uses
  std::vector<char*> blocks;
  for (int i = 0; i < 200; ++i) blocks.push_back(static_cast<char*>(engine::AllocateRecycled(kSize)));
  int neighbours = 0;
  for (size_t i = 1; i < blocks.size(); ++i)
    neighbours += blocks[i] - blocks[i - 1] == static_cast<std::ptrdiff_t>(kSize);
  EXPECT_GE(neighbours, 180) << "blocks of one chunk follow each other";
  for (char* b : blocks) engine::FreeRecycled(b, kSize);
}

// A class that keeps running dry takes more each time, so a peak many chunks high reaches the heap
// a few times, not once per chunk.
TEST(Recycler, AGrowingPeakReachesTheHeapAFewTimes) {
  if (kSanitized) GTEST_SKIP() << "address-sanitizer builds take one block at a time, with guard zones between";
  constexpr size_t kSize = 912;  // a class no other test uses: 71 blocks to a chunk
  std::vector<char*> blocks;
  for (int i = 0; i < 71 * 16; ++i) blocks.push_back(static_cast<char*>(engine::AllocateRecycled(kSize)));
  int breaks = 0;
  for (size_t i = 1; i < blocks.size(); ++i) breaks += blocks[i] - blocks[i - 1] != static_cast<std::ptrdiff_t>(kSize);
  EXPECT_LE(breaks, 5) << "16 chunks' worth of blocks come in 71, 71, 142, 284 and 568";
  for (char* b : blocks) engine::FreeRecycled(b, kSize);
}

TEST(Recycler, ObjectsAndComponentsComeBackFromTheFreeLists) {
  struct Spark : engine::Behaviour {
    std::vector<int> payload = std::vector<int>(10, 7);
  };
  engine::Engine engine;
  auto make = [&] {
    engine::GameObject& o = engine.world().create("spark");
    o.addComponent<Spark>();
    return std::pair<void*, void*>{&o, o.components()[0].get()};
  };
  auto first = make();
  engine.world().destroy(*static_cast<engine::GameObject*>(first.first));
  engine.frame(1.0f / 60.0f);
  // Plain heap blocks of those sizes would go to these requests first.
  void* object = std::malloc(sizeof(engine::GameObject));
  void* component = std::malloc(sizeof(Spark));
  auto second = make();
  EXPECT_EQ(second.first, first.first);
  EXPECT_EQ(second.second, first.second);
  std::free(object);
  std::free(component);
}

TEST(Recycler, ThreadsNeverShareABlock) {
  auto work = [](unsigned tag) {
    std::vector<std::pair<unsigned*, size_t>> held;
    for (int i = 0; i < 20000; ++i) {
      size_t count = 1 + static_cast<size_t>(i * 7 + tag) % 40;
      auto* b = static_cast<unsigned*>(engine::AllocateRecycled(count * sizeof(unsigned)));
      std::fill(b, b + count, tag);
      held.push_back({b, count});
      if (held.size() > 16) {
        auto [old, n] = held.front();
        held.erase(held.begin());
        for (size_t k = 0; k < n; ++k) ASSERT_EQ(old[k], tag);
        engine::FreeRecycled(old, n * sizeof(unsigned));
      }
    }
    for (auto [b, n] : held) engine::FreeRecycled(b, n * sizeof(unsigned));
  };
  std::vector<std::thread> threads;
  for (unsigned t = 1; t <= 4; ++t) threads.emplace_back(work, t);
  for (auto& t : threads) t.join();
}

#if defined(SIREN_ASAN)
// A block waiting on its free list is poisoned, and a reused block is open only as far as the size
// asked for: misuse is reported as it would be for the heap's own blocks.
TEST(RecyclerDeathTest, MisusedBlocksAreReportedUnderTheAddressSanitizer) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* what;
    void (*misuse)();
  };
  const Case cases[] = {
      {"written after it was handed back",
       [] {
         auto* b = static_cast<volatile char*>(engine::AllocateRecycled(40));
         engine::FreeRecycled(const_cast<char*>(b), 40);
         b[8] = 1;
       }},
      {"read past the size asked for, in a block that came back from its free list",
       [] {
         auto* b = static_cast<volatile char*>(engine::AllocateRecycled(48));
         engine::FreeRecycled(const_cast<char*>(b), 48);
         auto* again = static_cast<volatile char*>(engine::AllocateRecycled(36));
         static_cast<void>(again[40]);
       }},
      {"handed back twice",
       [] {
         void* b = engine::AllocateRecycled(100);
         engine::FreeRecycled(b, 100);
         engine::FreeRecycled(b, 100);
       }},
      {"a sized block read after it was handed back",
       [] {
         auto* b = static_cast<volatile char*>(engine::AllocateSized(24));
         engine::FreeSized(const_cast<char*>(b));
         static_cast<void>(b[0]);
       }},
  };
  for (const Case& c : cases) EXPECT_DEATH(c.misuse(), "use-after-poison") << c.what;
}
#endif

TEST(Scratch, LeaseKeepsCapacityAndNestedLeasesAreApart) {
  engine::Scratch<int> scratch;
  {
    auto list = scratch.borrow();
    list->resize(500, 1);
  }
  auto outer = scratch.borrow();
  EXPECT_TRUE(outer->empty());
  EXPECT_GE(outer->capacity(), 500u) << "the capacity the last lease left";
  outer->push_back(1);
  {
    auto inner = scratch.borrow();  // a call running again inside itself
    inner->push_back(2);
    EXPECT_NE(&*inner, &*outer);
  }
  EXPECT_EQ(*outer, std::vector<int>{1});
}

}  // namespace
