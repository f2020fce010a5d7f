// Changing a label's text once its glyphs are in the atlas makes no heap allocation. Every
// operator new of this test binary is counted, so it has a binary of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "UiFixture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

namespace {
size_t gAllocations = 0;

void* Counted(size_t size) noexcept {
  ++gAllocations;
  return std::malloc(size ? size : 1);
}
}  // namespace

// Every plain form, so that no block is made by one allocator and freed by another.
void* operator new(size_t size) {
  if (void* p = Counted(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Counted(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Counted(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

using namespace engine;

TEST(TextAllocation, ATimerTickingThroughSeenDigitsAllocatesNothing) {
  uitest::UiFixture f;
  Text& timer = f.element("Timer", {300, 60}).addComponent<Text>();
  timer.setFont(Font::otherLanguages());
  timer.setFontSize(40);
  timer.setText("0123456789:");  // every glyph the timer will show
  f.ui->buildQuads();
  const char* ticks[] = {"01:59", "01:58", "01:10", "00:07", "09:43"};
  const size_t before = gAllocations;
  ASSERT_GT(before, 0u) << "the counter sees no allocation at all";
  for (const char* tick : ticks) {
    timer.setText(tick);
    f.ui->buildQuads();
  }
  EXPECT_EQ(gAllocations - before, 0u);
  EXPECT_EQ(timer.layout().lines[0].glyphs.size(), 5u);
}
