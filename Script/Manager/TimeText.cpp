#include "Script/Manager/TimeText.h"

#include <cmath>
#include <cstdio>

std::string MinutesSeconds(float seconds) {
  int minutes = static_cast<int>(std::floor(seconds / 60.0f));
  int rest = static_cast<int>(std::floor(seconds - static_cast<float>(minutes) * 60.0f));
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d", minutes, rest);
  return text;
}
