#pragma once
// Vector and rotation maths in the world's left-handed convention: x east, y up, z north.
// Yaw is in degrees, positive clockwise seen from above (+z turns toward +x).
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

/// The rotation that puts local +Z on `forward` and keeps local +Y as close to `up` as it can.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);
/// Rotation by `degrees` about `axis` (clockwise seen from the axis' tip looking down, as yaw is).
Quat AngleAxis(float degrees, Vec3 axis);
/// The shortest rotation that turns direction `from` onto direction `to`.
Quat FromToRotation(Vec3 from, Vec3 to);
/// Spherical interpolation; `t` is clamped to [0, 1].
Quat Slerp(Quat from, Quat to, float t);
/// Rotation from yaw, pitch and roll in degrees (applied roll, then pitch, then yaw).
Quat FromEuler(float pitch, float yaw, float roll);
/// The yaw of a rotation's forward direction in degrees, in [0, 360).
float Yaw(Quat rotation);
/// (pitch, yaw, roll) in degrees, each in [0, 360).
Vec3 ToEuler(Quat rotation);

/// Linear interpolation with the fraction clamped to [0, 1].
float Lerp(float from, float to, float t);
Vec3 Lerp(Vec3 from, Vec3 to, float t);
float Clamp(float value, float lo, float hi);
float Clamp01(float value);
/// Length of a vector, and a safe normalisation that leaves the zero vector as it is.
float Length(Vec3 v);
Vec3 Normalized(Vec3 v);
float Distance(Vec3 a, Vec3 b);
/// `a + b`, held at the largest or smallest 32-bit value instead of wrapping round: a counter kept
/// in the store never turns negative from growing.
int SaturatingAdd(int a, int b);

/// One critically damped smoothing step of `current` toward `goal` over `deltaTime`, carrying
/// `velocity` from step to step; never overshoots the goal. No speed limit.
Vec3 SmoothDamp(Vec3 current, Vec3 goal, Vec3& velocity, float smoothTime, float deltaTime);

}  // namespace engine
