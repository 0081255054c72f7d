/*
 * Holds the angle, direction and node-check helpers that the flight models call. They keep no
 * state of their own: what must outlast a call, such as the angle step or the warned flag, is
 * written to a reference the caller passes in.
 */
#include "flight/models/flight_common.h"

#include <cmath>
#include <string>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"

namespace zk::flight {

float RotationLerp(float angle, float targetAngle, float alpha, float& increaseAngle) {
    if (angle > 270.0f && targetAngle < 90.0f) {
        // 350 toward 20 at alpha 0.1: the gap is 30, the step 3, the result 353.
        float step = (360.0f - angle + targetAngle) * alpha;
        increaseAngle = step;
        return NormalizeAngle(angle + step);
    }
    if (angle < 90.0f && targetAngle > 270.0f) {
        float step = (360.0f - targetAngle + angle) * alpha;
        increaseAngle = step;
        return NormalizeAngle(angle - step);
    }
    // Away from the seam the blend does not look for the shorter way: 100 toward 300 goes up
    // through 200, as the flyers have always turned.
    if (angle < targetAngle && targetAngle - angle < 180.0f) {
        // 40 toward 100 at alpha 0.1 returns 46 but reports 60.
        increaseAngle = targetAngle - angle;
        return angle + (targetAngle - angle) * alpha;
    }
    // Negative when the target lies 180 or more above: 100 toward 300 reports -200, and
    // subtracting it moves up, to 120 at alpha 0.1.
    increaseAngle = angle - targetAngle;
    return angle - (angle - targetAngle) * alpha;
}

float SeamDeltaAngle(float angle1, float angle2) {
    if (angle1 > 270.0f && angle2 < 90.0f) return angle2 + 360.0f - angle1;
    if (angle1 < 90.0f && angle2 > 270.0f) return angle1 + 360.0f - angle2;
    return std::fabs(angle2 - angle1);
}

Vector3 DirectionOrZero(Vector3 v) {
    float len = glm::length(v);
    // Dividing by a length near zero would give huge or undefined components.
    return len <= kDirectionEpsilon ? Vec3::zero : v / len;
}

Vector2 DirectionOrZero(Vector2 v) {
    float len = glm::length(v);
    return len <= kDirectionEpsilon ? Vector2(0.0f) : v / len;
}

bool NodesPresent(const Component& owner, std::string_view type,
                  std::initializer_list<std::pair<const char*, const Transform*>> nodes, bool& warned) {
    for (const auto& [name, node] : nodes) {
        if (node) continue;
        // The caller's flag covers all its nodes, so only the first one found missing is logged.
        if (!warned) {
            warned = true;
            std::string who = owner.gameObject() ? owner.gameObject()->name : std::string("?");
            Debug::LogWarning(std::string(type) + " on \"" + who + "\": " + name + " is not set; it does not fly");
        }
        return false;
    }
    return true;
}

bool RigPresent(const Component& owner, std::string_view type, const FlightRig& rig, bool& warned) {
    return NodesPresent(owner, type,
                        {{"rootTransform", rig.root}, {"rollRootTransform", rig.roll}, {"meshRootTransform", rig.mesh}},
                        warned);
}

float TurnDemand(float yawTarget, float rollTarget) {
    float d = yawTarget - rollTarget;
    // 200 becomes fmod(-200, 180) = -20: the excess over 180, with the sign reversed.
    if (std::fabs(d) > 180.0f) d = std::fmod(-d, 180.0f);
    return d;
}

}  // namespace zk::flight
