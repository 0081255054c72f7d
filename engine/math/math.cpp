/*
 * Builds, reads back and blends rotations, and adds a few vector helpers; nothing here keeps
 * state. Callers work in degrees, converted to radians around the GLM and acos calls. Near-zero
 * lengths take an early return instead of a division that would yield NaN.
 */
#include "engine/math/math.h"

#include <glm/gtc/matrix_transform.hpp>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/euler_angles.hpp>

namespace zk {

Quaternion AngleAxis(float degrees, Vector3 axis) {
    float len = glm::length(axis);
    if (len < 1e-9f) return IdentityRotation();
    return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

Quaternion Euler(float x, float y, float z) {
    // Applied to a vector: roll (Z) first, then pitch (X), then yaw (Y).
    return AngleAxis(y, Vec3::up) * AngleAxis(x, Vec3::right) * AngleAxis(z, Vec3::forward);
}

Vector3 EulerAngles(Quaternion q) {
    glm::mat4 m = glm::mat4_cast(glm::normalize(q));
    float yaw = 0, pitch = 0, roll = 0;
    // Extraction has to use the same Y, X, Z order as Euler, or the angles would not rebuild the
    // rotation. A pitch of -10 comes back as 350.
    glm::extractEulerAngleYXZ(m, yaw, pitch, roll);
    return {NormalizeAngle(pitch * kRad2Deg), NormalizeAngle(yaw * kRad2Deg), NormalizeAngle(roll * kRad2Deg)};
}

Quaternion LookRotation(Vector3 forward, Vector3 up) {
    float len = glm::length(forward);
    if (len < 1e-9f) return IdentityRotation();
    Vector3 z = forward / len;
    // Up cross forward gives right in these axes: (0,1,0) x (0,0,1) = (1,0,0). Swapping the
    // operands would mirror the basis.
    Vector3 x = glm::cross(up, z);
    if (glm::length(x) < 1e-6f) {
        // Looking straight along `up`: any up at right angles will do; take the one that
        // keeps the turn from the identity smallest (a flyer pointed straight up pitches,
        // it does not also roll over).
        return FromToRotation(Vec3::forward, z);
    }
    x = glm::normalize(x);
    Vector3 y = glm::cross(z, x);
    glm::mat3 basis(x, y, z);
    return glm::normalize(glm::quat_cast(basis));
}

Quaternion FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = Normalized(from), b = Normalized(to);
    if (glm::length(a) == 0.0f || glm::length(b) == 0.0f) return IdentityRotation();
    float d = glm::dot(a, b);
    if (d > 0.999999f) return IdentityRotation();
    // For opposite directions the cross product below vanishes and gives no axis, so a half turn
    // is made about a perpendicular one. X serves to find it unless the direction itself lies
    // along X.
    if (d < -0.999999f) {
        Vector3 axis = glm::cross(Vec3::right, a);
        if (glm::length(axis) < 1e-6f) axis = glm::cross(Vec3::up, a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = glm::cross(a, b);
    // Normalising (1 + cos, cross) halves the angle without trigonometry. Forward to right gives
    // (1, 0, 1, 0), which becomes 90 degrees about Y.
    return glm::normalize(Quaternion(1.0f + d, c.x, c.y, c.z));
}

Quaternion EaseRotation(Quaternion from, Quaternion to, float fraction) {
    float t = Clamp01(fraction);
    // A quaternion and its negative are the same rotation; flipping the sign picks the shorter
    // arc.
    if (glm::dot(from, to) < 0.0f) to = -to;
    Quaternion q = from * (1.0f - t) + to * t;
    float len = glm::length(q);
    return len < 1e-9f ? to : q / len;
}

Quaternion SlerpRotation(Quaternion from, Quaternion to, float fraction) {
    float t = Clamp01(fraction);
    if (glm::dot(from, to) < 0.0f) to = -to;
    return glm::normalize(glm::slerp(from, to, t));
}

float AngleBetween(Quaternion a, Quaternion b) {
    // The dot product is the cosine of half the angle, hence the doubling below. Rounding can push
    // it past 1, where acos returns NaN.
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = AngleBetween(from, to);
    if (angle <= maxDegrees || angle == 0.0f) return to;
    // With 90 degrees to go and 30 allowed, the fraction is 1/3. A negative limit clamps to 0 and
    // stays at `from`.
    return SlerpRotation(from, to, maxDegrees / angle);
}

Vector3 Vec3Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * Clamp01(t); }

Vector3 Vec3MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
    Vector3 d = target - current;
    float len = glm::length(d);
    if (len <= maxDistance || len == 0.0f) return target;
    return current + d / len * maxDistance;
}

Vector3 ClampMagnitude(Vector3 v, float maxLength) {
    float len = glm::length(v);
    return len > maxLength && len > 0.0f ? v / len * maxLength : v;
}

Vector3 ProjectOnPlane(Vector3 v, Vector3 normal) {
    float n2 = glm::dot(normal, normal);
    if (n2 < 1e-12f) return v;
    // Dividing by the squared length lets the normal have any scale: (3,4,0) against (0,2,0)
    // leaves (3,0,0).
    return v - normal * (glm::dot(v, normal) / n2);
}

Vector3 Normalized(Vector3 v) {
    float len = glm::length(v);
    return len < 1e-6f ? Vec3::zero : v / len;
}

float AngleBetween(Vector3 a, Vector3 b) {
    float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-9f || lb < 1e-9f) return 0.0f;
    float c = Clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
    return std::acos(c) * kRad2Deg;
}

}  // namespace zk
