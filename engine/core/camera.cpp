/*
 * Keeps a world's enabled cameras in a list that OnEnable appends to and OnDisable erases from.
 * The queries copy that list and sort the copy, so the list itself stays in the order of showing.
 */
#include "engine/core/camera.h"

#include <algorithm>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"

namespace zk {

namespace {
// The shown cameras of one world.
struct CameraList final : EngineSystem {
    std::vector<Camera*> cameras;
    unsigned long long next = 1;
};
}  // namespace

void Camera::OnEnable() {
    auto& list = world().GetSystem<CameraList>();
    // A camera shown again takes a new, higher number, so it then draws after others of equal
    // depth.
    shownOrder_ = list.next++;
    list.cameras.push_back(this);
}

void Camera::OnDisable() {
    if (auto* list = world().FindSystem<CameraList>()) std::erase(list->cameras, this);
}

std::vector<Camera*> Camera::EnabledCameras() {
    std::vector<Camera*> out;
    EnabledCameras(out);
    return out;
}

void Camera::EnabledCameras(std::vector<Camera*>& out) {
    out.clear();
    if (!World::Exists()) return;
    auto* list = World::Current().FindSystem<CameraList>();
    if (!list) return;
    out.assign(list->cameras.begin(), list->cameras.end());
    // Insertion sort: stable, in place, and a scene has a handful of cameras.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0; --j) {
            const Camera* a = out[j - 1];
            const Camera* b = out[j];
            // Depths 1, 0, 0 with orders 1, 3, 2 end up as orders 2, 3, 1.
            bool later = a->depth != b->depth ? a->depth > b->depth : a->shownOrder_ > b->shownOrder_;
            if (!later) break;
            std::swap(out[j - 1], out[j]);
        }
}

Camera* Camera::main() {
    Camera* best = nullptr;
    // The list ascends, so the last match wins: on equal depth, the latest shown.
    for (Camera* c : EnabledCameras())
        if (c->gameObject()->CompareTag("MainCamera")) best = c;
    return best;
}

}  // namespace zk
