// The car tuning file: any text is read or refused with a message, never a crash, and what is
// accepted holds the lists the game indexes into without checking again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "content/Tuning.h"

namespace {
void Require(bool holds) {
  if (!holds) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto result = content::ParseTuning(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
  if (const auto* error = std::get_if<content::TuningError>(&result)) {
    Require(!error->message.empty());
    return 0;
  }
  const auto& t = std::get<content::Tuning>(result);
  Require(!t.garage.empty() && t.garage.size() <= 64 && t.garage.front().price == 0);
  Require(t.police.size() == 2 && !t.enemies.empty() && !t.enemiesHard.empty());
  Require(!t.traffic.empty() && !t.parked.empty());
  for (const auto& car : t.garage) Require(std::isfinite(car.torque) && car.mass > 0.0f && car.price >= 0);
  return 0;
}
