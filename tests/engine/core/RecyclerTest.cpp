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

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycles = false;  // the sanitizer sees every block come from and go to the heap
#else
constexpr bool kRecycles = true;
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
  if (!kRecycles) GTEST_SKIP() << "address-sanitizer builds pass through to the heap";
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
  if (!kRecycles) GTEST_SKIP() << "address-sanitizer builds pass through to the heap";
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
  if (!kRecycles) GTEST_SKIP() << "address-sanitizer builds pass through to the heap";
  constexpr size_t kSize = 944;  // a class no other test uses
  std::vector<char*> blocks;
  for (int i = 0; i < 200; ++i) blocks.push_back(static_cast<char*>(engine::AllocateRecycled(kSize)));
  int neighbours = 0;
  for (size_t i = 1; i < blocks.size(); ++i)
    neighbours += blocks[i] - blocks[i - 1] == static_cast<std::ptrdiff_t>(kSize);
  EXPECT_GE(neighbours, 180) << "blocks of one chunk follow each other";
  for (char* b : blocks) engine::FreeRecycled(b, kSize);
}

TEST(Recycler, ObjectsAndComponentsComeBackFromTheFreeLists) {
  if (!kRecycles) GTEST_SKIP() << "address-sanitizer builds pass through to the heap";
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
