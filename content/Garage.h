#pragma once
// What the menu tells about each garage car: its name, price and paint, from the tuning file.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace content {

struct GarageCar {
  std::string name;
  int price = 0;
  engine::Vec3 paint{1.0f};
};

/// The garage's cars in garage order, read from assets/tuning.json once; empty (with a warning)
/// when the file is missing or unreadable.
const std::vector<GarageCar>& GarageCars();

}  // namespace content
