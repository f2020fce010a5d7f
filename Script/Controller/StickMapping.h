#pragma once
#include <optional>

#include "engine/core/Math.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class Image;
}

// The drag mapping both sticks share: the pointer as a point of the background, scaled to -1..1
// on each axis and limited to length 1.
struct StickReading {
  engine::Vec3 input;  // (x, 0, z)
  engine::Vec2 size;   // the background's size, which scales the knob's travel
};

/// Nothing when the point cannot be mapped: no background, or one without size (which would
/// divide by zero).
std::optional<StickReading> ReadStick(const engine::Image& background, const engine::PointerEvent& e);
