#pragma once
// What the menu tells about each garage car: its name, price and paint, from the tuning file.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace content {

// Named apart from the tuning's GarageCar: two types of one name in one namespace break the
// program (each file's copy of the shared code assumes its own layout).
struct GarageListing {
  std::string name;
  int price = 0;
  engine::Vec3 paint{1.0f};
};

/// The garage's cars in garage order, read from assets/tuning.json once; empty (with a warning)
/// when the file is missing or unreadable.
const std::vector<GarageListing>& GarageCars();

}  // namespace content
