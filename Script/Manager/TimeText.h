#pragma once
#include <string>

/// "{0:0}:{1:00}": whole minutes (not wrapped at 60), then whole seconds as two digits.
std::string MinutesSeconds(float seconds);
