#pragma once
// The seam between a navigation agent and whatever simulates its object's body. The navigation layer
// knows no physics: whoever provides bodies registers a factory with NavAgent, and an agent whose
// object has a body steers it through its velocity instead of moving the transform.
#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Recycler.h"

namespace engine {

class GameObject;

/// Made for every agent that comes to life during play, so it lives in recycled memory.
class NavBodyDriver : public Recycled {
 public:
  virtual ~NavBodyDriver() = default;
  /// Where the body is now, in world space.
  virtual Vec3 position() const = 0;
  /// The body's rotation now.
  virtual Quat rotation() const = 0;
  /// The body's velocity now, as contacts see it.
  virtual Vec3 velocity() const = 0;
  /// Sets the body's velocity; the agent passes the body's own vertical speed through unchanged.
  virtual void setVelocity(Vec3 velocity) = 0;
  /// Sets the body's turning about the world up axis, in degrees per second, clockwise seen from
  /// above (the sense of yaw).
  virtual void setYawRate(float degreesPerSecond) = 0;
};

/// Returns a driver for the object's body, or nullptr when the object has none.
using NavBodyDriverFactory = std::function<std::unique_ptr<NavBodyDriver>(GameObject&)>;

}  // namespace engine
