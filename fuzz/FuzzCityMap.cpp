// The city map loader and the layout built from any map it accepts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "content/city/CityLayout.h"
#include "content/city/CityMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;  // the real map is far smaller; keeps each run quick
  auto result = content::ParseCityMap(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.map");
  if (const auto* map = std::get_if<content::CityMap>(&result)) content::BuildCityLayout(*map);
  return 0;
}
