#include <gtest/gtest.h>

#include "Script/Language/ShortDate.h"

namespace {

// A day whose day and month have one digit and one with two, so padding and order both show.
TEST(ShortDate, EachLanguageWritesItsOwnOrderAndPadding) {
  struct Case {
    int language;
    const char* early;  // 3 February 2026
    const char* late;   // 25 December 2009
  };
  const Case cases[] = {
      {0, "2/3/26", "12/25/09"},       {1, "03/02/2026", "25/12/2009"}, {2, "26. 2. 3.", "09. 12. 25."},
      {4, "03.02.26", "25.12.09"},     {6, "2026/2/3", "2009/12/25"},   {7, "3/2/26", "25/12/09"},
      {8, "03.02.2026", "25.12.2009"}, {11, "3.02.2026", "25.12.2009"}, {-1, "2/3/26", "12/25/09"},
      {12, "2/3/26", "12/25/09"},  // outside the twelve: as english
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortDate({2026, 2, 3}, c.language), c.early) << c.language;
    EXPECT_EQ(ShortDate({2009, 12, 25}, c.language), c.late) << c.language;
  }
}

}  // namespace
