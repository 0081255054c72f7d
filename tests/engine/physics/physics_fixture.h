// A small world for physics tests: ground, objects made in code, and a component that
// writes down the trigger and contact moments it is told about.
#pragma once
#include <string>
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace zk::testing {

struct Moment {
    std::string kind;   // "enter", "exit", "hit", "parted"
    std::string other;  // the other object's name
};

class MomentLog final : public Component {
public:
    std::vector<Moment> moments;
    std::vector<Collision> hits;
    void OnTriggerEnter(Collider* other) override { moments.push_back({"enter", other->gameObject()->name}); }
    void OnTriggerExit(Collider* other) override { moments.push_back({"exit", other->gameObject()->name}); }
    void OnCollisionEnter(const Collision& c) override {
        moments.push_back({"hit", c.gameObject->name});
        hits.push_back(c);
    }
    void OnCollisionExit(const Collision& c) override { moments.push_back({"parted", c.gameObject->name}); }
    int Count(const std::string& kind) const {
        int n = 0;
        for (auto& m : moments) n += m.kind == kind;
        return n;
    }
};

inline GameObject* MakeBox(const std::string& name, Vector3 pos, Vector3 size, bool body = false) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetPosition(pos);
    g->AddComponent<BoxCollider>()->size = size;
    if (body) g->AddComponent<Rigidbody>();
    return g;
}

inline GameObject* MakeBall(const std::string& name, Vector3 pos, float radius, bool body = true) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetPosition(pos);
    g->AddComponent<SphereCollider>()->radius = radius;
    if (body) g->AddComponent<Rigidbody>();
    return g;
}

// A flat ground slab whose top is at y = 0.
inline GameObject* MakeGround(float size = 200.0f) {
    return MakeBox("Ground", Vector3(0, -0.5f, 0), Vector3(size, 1.0f, size));
}

}  // namespace zk::testing
