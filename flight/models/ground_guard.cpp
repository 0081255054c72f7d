#include "flight/models/ground_guard.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "flight/flyer_controller.h"

namespace zk::flight {

namespace {

// Bodies something else is carried by: a weight in the eagle's claws has its own.
bool HasOwnBody(const GameObject& g) { return g.GetComponent<Rigidbody>() != nullptr; }

float AbsMax(Vector3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// One collider's shape as heights: its centre and how far it reaches up and down from it.
void VerticalReach(const Collider& c, float& centreY, float& reach) {
    const Transform* t = c.transform();
    const Vector3 centre = t->TransformPoint(c.center);
    const Vector3 scale = t->lossyScale();
    const Quaternion q = t->rotation();
    // The vertical reach of each of the shape's own axes.
    const Vector3 ax = q * Vector3(1, 0, 0), ay = q * Vector3(0, 1, 0), az = q * Vector3(0, 0, 1);
    centreY = centre.y;
    reach = 0.0f;
    if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        Vector3 half = glm::abs(box->size * scale) * 0.5f;
        reach = std::fabs(ax.y) * half.x + std::fabs(ay.y) * half.y + std::fabs(az.y) * half.z;
    } else if (const auto* ball = dynamic_cast<const SphereCollider*>(&c)) {
        reach = std::fabs(ball->radius) * AbsMax(scale);
    } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
        const float r = std::fabs(capsule->radius) * AbsMax(scale);
        const Vector3 axis = capsule->direction == 0 ? ax : capsule->direction == 2 ? az : ay;
        const float along = capsule->direction == 0 ? scale.x : capsule->direction == 2 ? scale.z : scale.y;
        reach = std::fabs(axis.y) * std::max(0.0f, std::fabs(capsule->height * along) * 0.5f - r) + r;
    }
}

void CollectHeights(const GameObject& g, bool root, float& low, float& high, bool& any) {
    if (!root && HasOwnBody(g)) return;
    // One list for every object walked, kept for its room (a flyer's shape is measured each
    // frame): each object is done with it before its children are looked at.
    static std::vector<Collider*> own;
    own.clear();
    g.GetComponents<Collider>(own);
    for (const Collider* c : own) {
        if (!c || c->isTrigger || !c->enabled()) continue;
        float centre = 0.0f, reach = 0.0f;
        VerticalReach(*c, centre, reach);
        low = any ? std::min(low, centre - reach) : centre - reach;
        high = any ? std::max(high, centre + reach) : centre + reach;
        any = true;
    }
    for (const auto& child : g.children())
        if (child && child->activeSelf()) CollectHeights(*child, false, low, high, any);
}

// Where a ray from `from` along the unit `dir` enters a static box, within `distance`.
bool RayIntoBox(const BoxCollider& box, Vector3 from, Vector3 dir, float distance, float& at, Vector3& normal) {
    const Transform* t = box.transform();
    const Quaternion q = t->rotation();
    const Quaternion inv = glm::inverse(q);
    const Vector3 half = glm::abs(box.size * t->lossyScale()) * 0.5f;
    const Vector3 o = inv * (from - t->TransformPoint(box.center));
    const Vector3 d = inv * dir;
    float enter = -std::numeric_limits<float>::infinity(), leave = std::numeric_limits<float>::infinity();
    int axis = -1;
    float side = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-9f) {
            if (o[i] < -half[i] || o[i] > half[i]) return false;
            continue;
        }
        float t0 = (-half[i] - o[i]) / d[i], t1 = (half[i] - o[i]) / d[i];
        float s0 = -1.0f;
        if (t0 > t1) {
            std::swap(t0, t1);
            s0 = 1.0f;
        }
        if (t0 > enter) {
            enter = t0;
            axis = i;
            side = s0;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    // A ray that starts inside the box is not stopped by it: the flyer is already in.
    if (axis < 0 || enter < 0.0f || enter > distance) return false;
    Vector3 n(0.0f);
    n[axis] = side;
    at = enter;
    normal = q * n;
    return true;
}

// The first static surface along a ray; the flyer's own colliders and every moving body are
// seen through. Static boxes (the ground slab, buildings) are met exactly, other static
// shapes through the physics world's ray test.
bool StaticHit(Vector3 from, Vector3 direction, float distance, const Rigidbody* own, RaycastHit& hit) {
    if (!(distance > 0.0f) || !std::isfinite(distance)) return false;
    const float length = glm::length(direction);
    if (!(length > 1e-6f)) return false;
    const Vector3 dir = direction / length;
    bool found = false;
    float best = distance;
    Vector3 bestNormal(0.0f);
    Collider* bestCollider = nullptr;
    static thread_local std::vector<Collider*> near;
    Physics::OverlapSphereNonAlloc(from + dir * (distance * 0.5f), distance * 0.5f + 0.1f, near);
    for (Collider* c : near) {
        if (!c || c->attachedRigidbody() || c->isTrigger) continue;
        const auto* box = dynamic_cast<const BoxCollider*>(c);
        float at = 0.0f;
        Vector3 n(0.0f);
        if (box && RayIntoBox(*box, from, dir, best, at, n)) {
            found = true;
            best = at;
            bestNormal = n;
            bestCollider = c;
        }
    }
    RaycastHit ray;
    PhysicsWorld& physics = World::Current().GetSystem<PhysicsWorld>();
    if (physics.Raycast(from, dir, ray, best, kAllLayers, QueryTriggerInteraction::Ignore, own) && !ray.rigidbody &&
        !dynamic_cast<const BoxCollider*>(ray.collider) && ray.distance < best) {
        found = true;
        best = ray.distance;
        bestNormal = ray.normal;
        bestCollider = ray.collider;
    }
    if (!found) return false;
    // A surface met from outside faces the ray; a ray test's normal may not.
    if (glm::dot(bestNormal, dir) > 0.0f) bestNormal = -bestNormal;
    hit = RaycastHit{};
    hit.point = from + dir * best;
    hit.normal = bestNormal;
    hit.distance = best;
    hit.collider = bestCollider;
    hit.transform = bestCollider ? bestCollider->transform() : nullptr;
    return true;
}

}  // namespace

GroundGuard::Heights GroundGuard::HeightsOf(const Transform& root) {
    float low = 0.0f, high = 0.0f;
    bool any = false;
    CollectHeights(*root.gameObject(), true, low, high, any);
    const float y = root.position().y;
    Heights h;
    h.solid = any;
    if (any) {
        h.below = y - low;
        h.middle = (low + high) * 0.5f - y;
        h.half = (high - low) * 0.5f;
    }
    return h;
}

void GroundGuard::KeepOut(Transform* root, Vector3 before) {
    const Vector3 after = root->position();
    const Vector3 move = after - before;
    const float moved = glm::length(move);
    if (!(moved > 1e-6f) || !std::isfinite(moved)) return;
    // Only the step's own move is looked at: whatever the physics world moved (a free body
    // falling onto the road) it has kept out of the static world itself.
    const Rigidbody* body = root->gameObject()->GetComponent<Rigidbody>();
    // The rays run through the middle of the flyer's shape, well clear of the surface it
    // rests on (a ray starting on a surface may not see it).
    const Heights h = HeightsOf(*root);
    const Vector3 middle(0.0f, h.middle, 0.0f);
    Vector3 at = after;
    RaycastHit hit;
    // The middle's way: stopped short of the first surface, and sliding along it for the rest.
    if (StaticHit(before + middle, move, moved, body, hit)) {
        const Vector3 dir = move / moved;
        const Vector3 n = glm::length(hit.normal) > 0.5f ? hit.normal : -dir;
        Vector3 rest = after + middle - hit.point;
        rest -= n * glm::dot(rest, n);
        at = hit.point + n * kSkin + rest - middle;
    }
    // The lowest point stays above the ground under the middle, a hair into it.
    const Vector3 from = at + middle;
    if (StaticHit(from, Vector3(0, -1, 0), h.half + kSkin, body, hit) && hit.normal.y > 0.5f) {
        const float groundY = from.y - hit.distance;
        // A flyer without a shape of its own touches nothing: it keeps clear of the surface.
        at.y = std::max(at.y, h.solid ? groundY - kSink + h.below : groundY + kSkin);
    }
    if (at != after) root->SetPosition(at);
}

void GroundGuard::KeepCameraOut(Component& model, Transform* root) {
    const FlyerController* controller = model.gameObject()->GetComponent<FlyerController>();
    const Camera* camera = controller ? controller->characterCamera.get() : nullptr;
    Transform* view = camera ? camera->transform() : nullptr;
    if (!view) return;
    // Last frame's correction is undone first, unless something has moved the camera since:
    // the guard never changes where its controller keeps it.
    if (cameraMoved_ && view->localPosition() == cameraGuarded_) view->SetLocalPosition(cameraRest_);
    cameraMoved_ = false;
    if (!camera->enabled()) return;
    // Looked at from the middle of the flyer's shape, which the step keeps out of the ground.
    const Vector3 pivot = root->position() + Vector3(0.0f, HeightsOf(*root).middle, 0.0f);
    const Vector3 toCamera = view->position() - pivot;
    const float distance = glm::length(toCamera);
    if (!(distance > 1e-4f)) return;
    RaycastHit hit;
    const Rigidbody* body = root->gameObject()->GetComponent<Rigidbody>();
    if (!StaticHit(pivot, toCamera, distance, body, hit)) return;
    cameraRest_ = view->localPosition();
    const Vector3 dir = toCamera / distance;
    view->SetPosition(pivot + dir * std::max(0.0f, hit.distance - kCameraSkin));
    cameraGuarded_ = view->localPosition();
    cameraMoved_ = true;
}

}  // namespace zk::flight
