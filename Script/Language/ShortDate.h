#pragma once
#include <cstdint>
#include <string>

/// A day of the calendar.
struct CalendarDay {
  int year = 1970;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
};

/// The day `seconds` since 1970 (UTC) falls on where the device is.
CalendarDay LocalDay(int64_t seconds);
/// The day as the interface language writes a date in short: 3/14/25 in english, 14.03.25 in
/// german, 2025/3/14 in chinese. A language index outside the twelve writes it as english does.
std::string ShortDate(const CalendarDay& day, int language);
