#include "Script/Manager/TimeText.h"

#include <climits>
#include <cmath>
#include <cstdio>

std::string MinutesSeconds(float seconds) {
  double minutes = std::floor(static_cast<double>(seconds) / 60.0);
  // A best time read back from a damaged store can be infinite or huge, and turning such a value
  // into an int is undefined; the clock itself never gets near, so those show as no time at all.
  if (!std::isfinite(minutes) || std::fabs(minutes) > INT_MAX) return MinutesSeconds(0.0f);
  double rest = std::floor(static_cast<double>(seconds) - minutes * 60.0);
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d", static_cast<int>(minutes), static_cast<int>(rest));
  return text;
}
