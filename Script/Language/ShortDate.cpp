#include "Script/Language/ShortDate.h"

#include <array>
#include <ctime>

namespace {

// Each language's usual short date, by language index: d and M are the day and month, doubled
// for two digits; yy is the year's last two digits, y the whole year; anything else stands as is.
constexpr std::array<const char*, 12> kForms = {
    "M/d/yy",     // english
    "dd/MM/y",    // vietnamese
    "yy. M. d.",  // korean
    "dd/MM/y",    // french
    "dd.MM.yy",   // german
    "dd/MM/y",    // portuguese
    "y/M/d",      // chinese
    "d/M/yy",     // indian (Hindi)
    "dd.MM.y",    // russian
    "dd/MM/yy",   // indonesian
    "d/M/yy",     // spanish
    "d.MM.y",     // turkish
};

void Number(std::string& out, int value, int digits) {
  const std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < digits) out.append(static_cast<size_t>(digits) - text.size(), '0');
  out += text;
}

}  // namespace

CalendarDay LocalDay(int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return {};
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

std::string ShortDate(const CalendarDay& day, int language) {
  const std::string form = kForms[language >= 0 && language < static_cast<int>(kForms.size()) ? language : 0];
  std::string out;
  for (size_t i = 0; i < form.size();) {
    const char c = form[i];
    size_t run = 1;
    while (i + run < form.size() && form[i + run] == c) ++run;
    if (c == 'd') {
      Number(out, day.day, static_cast<int>(run));
    } else if (c == 'M') {
      Number(out, day.month, static_cast<int>(run));
    } else if (c == 'y') {
      if (run == 2) {
        Number(out, day.year % 100, 2);
      } else {
        Number(out, day.year, 1);
      }
    } else {
      out.append(run, c);
    }
    i += run;
  }
  return out;
}
