// Vectors, quaternions and the game's rotation conventions, over GLM.
// Axes: forward +Z, up +Y, right +X. Angles in degrees. A positive turn about X lowers the
// nose, about Y turns right seen from above, about Z raises the right wing. Euler angles
// (x, y, z) apply roll about Z first, then pitch about X, then yaw about Y, and read back
// normalised into [0, 360).
#pragma once
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace zk {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;

namespace Vec3 {
inline constexpr Vector3 zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 back{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 left{-1.0f, 0.0f, 0.0f};
}  // namespace Vec3

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

inline Quaternion IdentityRotation() { return Quaternion(1.0f, 0.0f, 0.0f, 0.0f); }

// Rotation of `degrees` about `axis` (any length but zero).
Quaternion AngleAxis(float degrees, Vector3 axis);
// Roll about Z, then pitch about X, then yaw about Y.
Quaternion Euler(float x, float y, float z);
inline Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
// The Euler angles of a rotation, each in [0, 360).
Vector3 EulerAngles(Quaternion q);
// A rotation whose forward is `forward` and whose up leans toward `up`. A zero forward gives
// the identity; a forward along `up` picks another up.
Quaternion LookRotation(Vector3 forward, Vector3 up = Vec3::up);
// The shortest rotation taking direction `from` to direction `to`.
Quaternion FromToRotation(Vector3 from, Vector3 to);
// Easing toward a target rotation: normalised linear interpolation along the shorter arc,
// with the fraction clamped to 0..1.
Quaternion EaseRotation(Quaternion from, Quaternion to, float fraction);
// Spherical interpolation along the shorter arc, fraction clamped to 0..1.
Quaternion SlerpRotation(Quaternion from, Quaternion to, float fraction);
// Angle in degrees between two rotations, in [0, 180].
float AngleBetween(Quaternion a, Quaternion b);
Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);

// Scalar helpers in the game's habits.
inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
// `v` wrapped into [0, length).
inline float Repeat(float v, float length) {
    float r = v - std::floor(v / length) * length;
    return r >= length ? 0.0f : r;
}
// An angle in [0, 360).
inline float NormalizeAngle(float degrees) { return Repeat(degrees, 360.0f); }
// The signed shortest difference from angle `a` to angle `b`, in [-180, 180).
inline float DeltaAngle(float a, float b) { return Repeat(b - a + 180.0f, 360.0f) - 180.0f; }
// An angle in (-180, 180], the way flight code reads a tilt.
inline float SignedAngle(float degrees) {
    float a = NormalizeAngle(degrees);
    return a > 180.0f ? a - 360.0f : a;
}

Vector3 Vec3Lerp(Vector3 a, Vector3 b, float t);
Vector3 Vec3MoveTowards(Vector3 current, Vector3 target, float maxDistance);
Vector3 ClampMagnitude(Vector3 v, float maxLength);
Vector3 ProjectOnPlane(Vector3 v, Vector3 normal);
inline float Magnitude(Vector3 v) { return glm::length(v); }
inline float Distance(Vector3 a, Vector3 b) { return glm::length(a - b); }
inline float Dot(Vector3 a, Vector3 b) { return glm::dot(a, b); }
inline Vector3 Cross(Vector3 a, Vector3 b) { return glm::cross(a, b); }
// The unit vector of `v`, or zero for a (near) zero vector.
Vector3 Normalized(Vector3 v);
// Unsigned angle between two directions, in degrees.
float AngleBetween(Vector3 a, Vector3 b);

}  // namespace zk

namespace zk {
// A colour with straight alpha, each channel 0..1.
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};
}  // namespace zk
