#include "engine/core/camera.h"

#include <algorithm>

#include "engine/core/describe.h"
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
    shownOrder_ = list.next++;
    list.cameras.push_back(this);
}

void Camera::OnDisable() {
    if (auto* list = world().FindSystem<CameraList>()) std::erase(list->cameras, this);
}

std::vector<Camera*> Camera::EnabledCameras() {
    std::vector<Camera*> out;
    if (!World::Exists()) return out;
    auto* list = World::Current().FindSystem<CameraList>();
    if (!list) return out;
    out = list->cameras;
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        return a->depth != b->depth ? a->depth < b->depth : a->shownOrder_ < b->shownOrder_;
    });
    return out;
}

Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : EnabledCameras())
        if (c->gameObject()->CompareTag("MainCamera")) best = c;
    return best;
}

void Camera::Describe(Schema<Camera>& s) {
    s.Property<bool>("enabled", [](const Camera& c) { return c.enabled(); }, [](Camera& c, bool on) { c.SetEnabled(on); })
        .Field("depth", &Camera::depth)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClip", &Camera::nearClip)
        .Field("farClip", &Camera::farClip)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("clearColor", &Camera::clearColor);
}

void RegisterCameraTypes(TypeRegistry& r) { r.Register<Camera>("Camera"); }

}  // namespace zk
