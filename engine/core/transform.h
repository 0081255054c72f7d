// The pose of an object in its parent's space, and the hierarchy as game code walks it.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace zk {

enum class Space { World, Self };

class Transform final : public Component {
public:
    ~Transform() override;
    std::string_view TypeName() const override { return "Transform"; }

    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return EulerAngles(localRotation_); }
    void SetLocalPosition(Vector3 p) {
        localPosition_ = p;
        MarkMoved();
    }
    void SetLocalRotation(Quaternion q) {
        localRotation_ = glm::normalize(q);
        MarkMoved();
    }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        MarkMoved();
    }
    void SetLocalEulerAngles(Vector3 e) {
        localRotation_ = Euler(e);
        MarkMoved();
    }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return EulerAngles(rotation()); }
    Vector3 lossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    void SetEulerAngles(Vector3 e) { SetRotation(Euler(e)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q) {
        SetPosition(p);
        SetRotation(q);
    }

    Vector3 forward() const { return rotation() * Vec3::forward; }
    Vector3 right() const { return rotation() * Vec3::right; }
    Vector3 up() const { return rotation() * Vec3::up; }
    // Turns the object so its forward points along `dir`.
    void SetForward(Vector3 dir) { SetRotation(LookRotation(dir, Vec3::up)); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return glm::inverse(rotation()) * world; }
    Vector3 TransformVector(Vector3 local) const;

    void Translate(Vector3 delta, Space space = Space::Self);
    // Turns by Euler angles: about the object's own axes (Self) or the world's.
    void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
    void Rotate(Vector3 axis, float degrees, Space space = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float degrees);
    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vec3::up);
    void LookAt(const Transform& target, Vector3 worldUp = Vec3::up) { LookAt(target.position(), worldUp); }

    // The hierarchy. SetParent keeps the world pose unless told otherwise.
    Transform* parent() const;
    void SetParent(Transform* parent, bool keepWorldPose = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    Transform* Find(std::string_view path) const;  // "a/b/c" below this one, hidden included
    Transform* root() const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* other) const;

    // What moved, for the physics world: a transform whose pose, scale or parent changes is
    // listed once until the list is forgotten, so that a reader walks below the listed ones
    // only instead of over everything (a moved parent moves its whole subtree).
    void MarkMoved() {
        if (movedSlot_ == kNotListed) ListMoved();
    }
    static const std::vector<Transform*>& moved();
    static void ForgetMoved();
    // How many times a transform has been listed, ever: a reader that finds it as it left it
    // knows that nothing has moved since (the list was empty then).
    static uint64_t listedCount();
    // The physics world's count of the colliders it holds on this object.
    uint32_t physicsColliders = 0;

private:
    static constexpr uint32_t kNotListed = ~0u;
    void ListMoved();
    uint32_t movedSlot_ = kNotListed;
    Vector3 localPosition_{0.0f};
    Quaternion localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 localScale_{1.0f};
};

}  // namespace zk
