/*
 * Turns the garage array of tuning.json into a list of cars on first request and hands out that
 * same list afterwards.
 */
#include "content/Garage.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Assets.h"

namespace content {

namespace {

std::vector<GarageListing> ReadGarage() {
  std::vector<GarageListing> cars;
  auto text = engine::Assets::readText("tuning.json");
  // With exceptions off, broken JSON gives a discarded value, which is no object, so the check
  // below catches it too.
  nlohmann::json doc = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  if (!doc.is_object() || !doc.contains("garage") || !doc["garage"].is_array()) {
    engine::LogWarning("the car tuning file tuning.json is missing or unreadable");
    return cars;
  }
  try {
    for (const auto& entry : doc["garage"]) {
      // value() throws on a non-object, which would end the loop and lose the later cars.
      if (!entry.is_object()) continue;
      GarageListing car;
      car.name = entry.value("name", "");
      car.price = entry.value("price", 0);
      auto paint = entry.value("body", std::vector<float>{1.0f, 1.0f, 1.0f});
      // A body of two or four numbers leaves the paint white.
      if (paint.size() == 3) car.paint = {paint[0], paint[1], paint[2]};
      cars.push_back(std::move(car));
    }
  } catch (const nlohmann::json::exception&) {
    // A value of the wrong type: the garage shows the cars read before it.
    engine::LogWarning("the car tuning file tuning.json has a garage entry of the wrong shape");
  }
  return cars;
}

}  // namespace

const std::vector<GarageListing>& GarageCars() {
  // An empty list from a failed read is kept too.
  static const std::vector<GarageListing> cars = ReadGarage();
  return cars;
}

}  // namespace content
