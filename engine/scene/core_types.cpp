// The engine core's own components as the scene language sees them. Transform and Camera live
// in engine/core, which stands below the language, so their descriptions are written here.
#include "engine/core/camera.h"
#include "engine/core/transform.h"
#include "engine/scene/describe.h"

namespace zk {

namespace {
struct TransformDescribe {
    static void Describe(Schema<Transform>& s) {
        s.Property<Vector3>("position", [](const Transform& t) { return t.position(); }, [](Transform& t, Vector3 v) { t.SetPosition(v); })
         .Property<Vector3>("eulerAngles", [](const Transform& t) { return t.eulerAngles(); }, [](Transform& t, Vector3 v) { t.SetEulerAngles(v); })
         .Property<Vector3>("localPosition", [](const Transform& t) { return t.localPosition(); }, [](Transform& t, Vector3 v) { t.SetLocalPosition(v); })
         .Property<Vector3>("localEulerAngles", [](const Transform& t) { return t.localEulerAngles(); }, [](Transform& t, Vector3 v) { t.SetLocalEulerAngles(v); })
         .Property<Vector3>("localScale", [](const Transform& t) { return t.localScale(); }, [](Transform& t, Vector3 v) { t.SetLocalScale(v); })
         .Property<Vector3>("forward", [](const Transform& t) { return t.forward(); }, nullptr);
    }
};
}  // namespace

void RegisterCoreTypes(TypeRegistry& r) {
    auto t = std::make_unique<ComponentType>();
    t->name = "Transform";
    t->type = std::type_index(typeid(Transform));
    t->schema.name = "Transform";
    Schema<Transform> s(t->schema);
    // Every component answers to `enabled`; a transform is never switched off.
    s.Property<bool>("enabled", [](const Transform& tr) { return tr.enabled(); }, nullptr);
    TransformDescribe::Describe(s);
    // No maker: every object has its transform already.
    r.Add(std::move(t));
    RegisterCameraTypes(r);
}

void Camera::Describe(Schema<Camera>& s) {
    s.Field("depth", &Camera::depth)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClip", &Camera::nearClip)
        .Field("farClip", &Camera::farClip)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("clearColor", &Camera::clearColor);
}

void RegisterCameraTypes(TypeRegistry& r) { r.Register<Camera>("Camera"); }

}  // namespace zk
