/*
 * Builds and takes apart rotations and does the vector and scalar sums that go with them.
 * LookRotation(), AngleAxis() and FromToRotation() first pass directions through Normalized(),
 * which turns a vanishing vector into zero. Angles are degrees at the interface and radians only
 * around the trigonometric calls.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>
#include <limits>

namespace engine {

Quat LookRotation(Vec3 forward, Vec3 up) {
  Vec3 z = Normalized(forward);
  // No direction to look in: answers the identity (glm's constructor takes w first).
  if (Length(z) == 0.0f) return Quat(1, 0, 0, 0);
  Vec3 x = glm::cross(up, z);
  if (glm::dot(x, x) < 1e-12f) {
    // Looking straight along `up`: any right vector will do, keep it stable.
    x = glm::cross(std::abs(z.y) < 0.99f ? kUp : kForward, z);
  }
  x = glm::normalize(x);
  Vec3 y = glm::cross(z, x);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

Quat AngleAxis(float degrees, Vec3 axis) { return glm::angleAxis(degrees * kDeg2Rad, Normalized(axis)); }

Quat FromToRotation(Vec3 from, Vec3 to) { return glm::rotation(Normalized(from), Normalized(to)); }

Quat Slerp(Quat from, Quat to, float t) { return glm::normalize(glm::slerp(from, to, Clamp01(t))); }

Quat FromEuler(float pitch, float yaw, float roll) {
  return AngleAxis(yaw, kUp) * AngleAxis(pitch, kRight) * AngleAxis(roll, kForward);
}

// -90 becomes 270. A tiny negative angle plus 360 can round to exactly 360, which the last line
// turns into 0 to keep the range half open.
static float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0.0f) d += 360.0f;
  return d >= 360.0f ? 0.0f : d;
}

float Yaw(Quat rotation) {
  Vec3 f = rotation * kForward;
  return Wrap360(std::atan2(f.x, f.z) * kRad2Deg);
}

Vec3 ToEuler(Quat q) {
  Vec3 f = q * kForward;
  Vec3 u = q * kUp;
  float yaw = std::atan2(f.x, f.z);
  // Rounding can push the component just past 1, where asin would give NaN. Pitch is positive
  // looking down: f.y = -1 gives 90 degrees.
  float pitch = std::asin(std::clamp(-f.y, -1.0f, 1.0f));
  // Roll from the up vector once yaw and pitch are undone.
  Quat undo = glm::inverse(AngleAxis(yaw * kRad2Deg, kUp) * AngleAxis(pitch * kRad2Deg, kRight));
  Vec3 ur = undo * u;
  float roll = std::atan2(-ur.x, ur.y);
  return {Wrap360(pitch * kRad2Deg), Wrap360(yaw * kRad2Deg), Wrap360(roll * kRad2Deg)};
}

float Lerp(float from, float to, float t) { return from + (to - from) * Clamp01(t); }
Vec3 Lerp(Vec3 from, Vec3 to, float t) { return from + (to - from) * Clamp01(t); }
float Clamp(float value, float lo, float hi) { return std::min(std::max(value, lo), hi); }
float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
float Length(Vec3 v) { return std::sqrt(glm::dot(v, v)); }
Vec3 Normalized(Vec3 v) {
  float len = Length(v);
  return len > 1e-9f ? v / len : Vec3(0.0f);
}
float Distance(Vec3 a, Vec3 b) { return Length(a - b); }

Vec3 SmoothDamp(Vec3 current, Vec3 goal, Vec3& velocity, float smoothTime, float deltaTime) {
  // The floor keeps omega finite when smoothTime is zero or negative; it is then 2 / 0.0001 =
  // 20000.
  float t = std::max(0.0001f, smoothTime);
  float omega = 2.0f / t;
  float x = omega * deltaTime;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vec3 change = current - goal;
  Vec3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  Vec3 result = goal + (change + temp) * e;
  // A positive dot product means the result lies beyond the goal as seen from the start, so the
  // step ends on the goal and at rest.
  if (glm::dot(goal - current, result - goal) > 0.0f) {
    velocity = Vec3(0.0f);
    return goal;
  }
  return result;
}

int SaturatingAdd(int a, int b) {
  int sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // A sum overflows only when both numbers have the same sign, so the sign of b tells which limit
  // was crossed.
  return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

}  // namespace engine
