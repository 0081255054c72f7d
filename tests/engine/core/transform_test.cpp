// Objects in a hierarchy and their poses, with worked numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "tests/engine/core/core_test_util.h"

namespace zk {
namespace {

// Compares each component with an absolute tolerance, since turning by 90 degrees leaves tiny
// remainders where the worked numbers say zero.
void ExpectVec(Vector3 actual, Vector3 expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}
// Compares what the rotations do, not their four components: q and -q are the same turn, so a
// comparison by component could fail on equal rotations. Where forward and up both agree, right
// must agree too.
void ExpectSameRotation(Quaternion actual, Quaternion expected) {
    ExpectVec(actual * Vec3::forward, expected * Vec3::forward);
    ExpectVec(actual * Vec3::up, expected * Vec3::up);
}

class Hierarchy : public coretest::WorldTest {
protected:
    // Passing false keeps the new child's local pose, so it starts at its parent's origin with the
    // parent's rotation and scale. Pose relies on this: its child has to begin with no offset of
    // its own.
    GameObject* Make(const char* name, GameObject* parent = nullptr) {
        GameObject* o = GameObject::Create(name);
        if (parent) o->transform()->SetParent(parent->transform(), false);
        return o;
    }
    // Lists the names in sibling order, so one comparison checks the order, the count and which
    // children are there.
    std::vector<std::string> ChildNames(GameObject* o) {
        std::vector<std::string> out;
        for (int i = 0; i < o->transform()->childCount(); ++i) out.push_back(o->transform()->GetChild(i)->gameObject()->name);
        return out;
    }
};

TEST_F(Hierarchy, ParentsChildrenAndSiblingIndex) {
    GameObject* canvas = Make("Canvas");
    GameObject* a = Make("A", canvas);
    GameObject* b = Make("B", canvas);
    GameObject* c = Make("C", canvas);
    EXPECT_EQ(ChildNames(canvas), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(b->parent(), canvas);
    EXPECT_EQ(b->transform()->parent(), canvas->transform());
    EXPECT_EQ(c->transform()->GetSiblingIndex(), 2);
    // Three children have indices 0 to 2. An index just past either end gives null.
    EXPECT_EQ(canvas->transform()->GetChild(3), nullptr);
    EXPECT_EQ(canvas->transform()->GetChild(-1), nullptr);

    c->transform()->SetAsFirstSibling();
    EXPECT_EQ(ChildNames(canvas), (std::vector<std::string>{"C", "A", "B"}));
    c->transform()->SetAsLastSibling();
    // The list is A, B, C by now. Taking A out leaves B, C, and putting it in at index 1 gives B,
    // A, C, so the index is the place it has after the move.
    a->transform()->SetSiblingIndex(1);
    EXPECT_EQ(ChildNames(canvas), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);

    EXPECT_TRUE(a->transform()->IsChildOf(canvas->transform()));
    EXPECT_FALSE(canvas->transform()->IsChildOf(a->transform()));
    EXPECT_EQ(a->transform()->root(), canvas->transform());

    // A loop is refused: the canvas cannot go below its own child.
    canvas->transform()->SetParent(a->transform());
    // The refused call leaves both ends as they were: the canvas is still a root and A is still
    // its child.
    EXPECT_EQ(canvas->parent(), nullptr);
    EXPECT_EQ(a->parent(), canvas);

    a->transform()->SetParent(nullptr);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(ChildNames(canvas), (std::vector<std::string>{"B", "C"}));
}

TEST_F(Hierarchy, FindByNameAndByPath) {
    GameObject* canvas = Make("Canvas");
    GameObject* pause = Make("PausePanel", canvas);
    GameObject* resume = Make("Resume", pause);
    GameObject* other = Make("Other");
    Make("Resume", other);  // same name elsewhere, later in the scene

    EXPECT_EQ(GameObject::Find("Resume"), resume);  // depth first, roots in order
    EXPECT_EQ(GameObject::Find("Canvas/PausePanel/Resume"), resume);
    EXPECT_EQ(GameObject::Find("/Canvas/PausePanel"), pause);
    EXPECT_EQ(GameObject::Find("PausePanel/Resume"), nullptr);  // a path starts at a root
    EXPECT_EQ(GameObject::Find("Canvas/Nothing"), nullptr);
    // A path given to a transform starts at its children and leaves out its own name, unlike the
    // scene paths above, which begin with the root.
    EXPECT_EQ(canvas->transform()->Find("PausePanel/Resume"), resume->transform());
    EXPECT_EQ(canvas->FindChild("PausePanel"), pause);

    // Hidden objects are not found from the scene, but a transform still finds its own.
    pause->SetActive(false);
    EXPECT_EQ(GameObject::Find("Canvas/PausePanel/Resume"), nullptr);
    EXPECT_EQ(GameObject::Find("PausePanel"), nullptr);
    // The search passes over the hidden branch and goes on to the next match in the scene, the one
    // under Other.
    EXPECT_EQ(GameObject::Find("Resume"), other->transform()->GetChild(0)->gameObject());
    EXPECT_EQ(canvas->transform()->Find("PausePanel/Resume"), resume->transform());

    pause->SetActive(true);
    resume->tag = "Player";
    other->tag = "Player";
    EXPECT_EQ(GameObject::FindWithTag("Player"), resume);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 2u);
    EXPECT_TRUE(resume->CompareTag("Player"));
    EXPECT_EQ(GameObject::FindWithTag("AI"), nullptr);
}

// A parent 10 to the right, turned right by 90 degrees and twice the size.
class Pose : public Hierarchy {
protected:
    // With this parent a local point (x, y, z) lands at (10 + 2z, 2y, -2x) in the world: doubled,
    // then turned so that +z becomes +x and +x becomes -z, then moved by 10. The numbers in the
    // Pose tests follow from that.
    void SetUp() override {
        parent = Make("parent");
        parent->transform()->SetPosition({10, 0, 0});
        parent->transform()->SetRotation(Euler(0, 90, 0));
        parent->transform()->SetLocalScale({2, 2, 2});
        child = Make("child", parent);
    }
    GameObject* parent = nullptr;
    GameObject* child = nullptr;
};

TEST_F(Pose, WorldAndLocalUnderARotatedScaledParent) {
    Transform* t = child->transform();
    t->SetLocalPosition({1, 0, 0});
    ExpectVec(t->position(), {10, 0, -2});
    ExpectVec(t->forward(), {1, 0, 0});
    ExpectVec(t->lossyScale(), {2, 2, 2});

    // Worked backwards: the offset from the parent is (0, 0, 4), turning it back by 90 degrees
    // gives (-4, 0, 0), and halving it for the scale gives (-2, 0, 0).
    t->SetPosition({10, 0, 4});
    ExpectVec(t->localPosition(), {-2, 0, 0});
    ExpectVec(t->position(), {10, 0, 4});

    // To face straight ahead in the world the child must undo its parent's 90 degrees, so its
    // local yaw is -90. Read back as an angle, that is 270.
    t->SetRotation(IdentityRotation());
    ExpectSameRotation(t->localRotation(), Euler(0, -90, 0));
    EXPECT_NEAR(t->localEulerAngles().y, 270.0f, 1e-3f);
    t->SetLocalEulerAngles({0, 90, 0});
    ExpectVec(t->forward(), {0, 0, -1});  // two right turns face backwards
    EXPECT_NEAR(t->eulerAngles().y, 180.0f, 1e-3f);

    ExpectVec(parent->transform()->TransformPoint({0, 0, 1}), {12, 0, 0});
    ExpectVec(parent->transform()->InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    // A vector is scaled and turned but not moved, so it gives 2 where the point above gives 12.
    ExpectVec(parent->transform()->TransformVector({0, 0, 1}), {2, 0, 0});
}

TEST_F(Pose, SetParentKeepsOrDropsTheWorldPose) {
    GameObject* loose = Make("loose");
    loose->transform()->SetPosition({10, 0, -2});
    loose->transform()->SetRotation(Euler(0, 90, 0));

    // The world offset (0, 0, -2) turned back is (2, 0, 0), and halved it is (1, 0, 0). The local
    // scale drops to a half so that the parent's 2 still leaves a world scale of 1.
    loose->transform()->SetParent(parent->transform());  // keeps the world pose
    ExpectVec(loose->transform()->localPosition(), {1, 0, 0});
    ExpectSameRotation(loose->transform()->localRotation(), IdentityRotation());
    ExpectVec(loose->transform()->localScale(), {0.5f, 0.5f, 0.5f});
    ExpectVec(loose->transform()->position(), {10, 0, -2});
    ExpectVec(loose->transform()->lossyScale(), {1, 1, 1});

    GameObject* dropped = Make("dropped");
    dropped->transform()->SetPosition({10, 0, -2});
    // The same three numbers are now read as a local position: x is 10 + 2 * -2 = 6 and z is -2 *
    // 10 = -20.
    dropped->transform()->SetParent(parent->transform(), false);  // keeps the local pose
    ExpectVec(dropped->transform()->localPosition(), {10, 0, -2});
    ExpectVec(dropped->transform()->position(), {6, 0, -20});

    // Back to the root, keeping the world pose.
    loose->transform()->SetParent(nullptr);
    ExpectVec(loose->transform()->position(), {10, 0, -2});
    // Leaving the parent undoes the half: with nothing above it, the local scale must itself be
    // the world scale of 1.
    ExpectVec(loose->transform()->localScale(), {1, 1, 1});
    ExpectVec(loose->transform()->forward(), {1, 0, 0});
}

TEST_F(Pose, DirectionsIgnoreScaleAndPosition) {
    Transform* t = child->transform();
    // The child has no rotation of its own, so its axes are the parent's. They keep length 1
    // although the parent's scale is 2.
    ExpectVec(t->forward(), {1, 0, 0});
    ExpectVec(t->right(), {0, 0, -1});
    ExpectVec(t->up(), {0, 1, 0});
    ExpectVec(t->TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectVec(t->TransformDirection({1, 0, 0}), {0, 0, -1});
    ExpectVec(t->InverseTransformDirection({1, 0, 0}), {0, 0, 1});

    t->Translate({0, 0, 1});  // one unit along its own forward, in world units
    // It set out from the parent's origin at x = 10. Had the parent's scale applied to the step,
    // it would have ended at 12.
    ExpectVec(t->position(), {11, 0, 0});
    t->Translate({0, 0, 1}, Space::World);
    ExpectVec(t->position(), {11, 0, 1});
}

TEST_F(Hierarchy, RotateAboutOwnAxesOrTheWorlds) {
    // Nose down first: its own up then points forward along the world.
    GameObject* self = Make("self");
    // This start is what tells the two spaces apart: forward is now (0, -1, 0) and up is (0, 0,
    // 1), so a yaw about its own up and one about the world's up give different results.
    self->transform()->SetRotation(Euler(90, 0, 0));
    self->transform()->Rotate({0, 90, 0}, Space::Self);  // yaw about its own up
    ExpectVec(self->transform()->forward(), {1, 0, 0});
    ExpectVec(self->transform()->up(), {0, 0, 1});

    GameObject* world_ = Make("world");
    world_->transform()->SetRotation(Euler(90, 0, 0));
    world_->transform()->Rotate({0, 90, 0}, Space::World);  // yaw about the world's up
    // Forward lies along the axis of the turn, so it stays as it was. Only up swings, from +z to
    // +x.
    ExpectVec(world_->transform()->forward(), {0, -1, 0});
    ExpectVec(world_->transform()->up(), {1, 0, 0});

    GameObject* axis = Make("axis");
    axis->transform()->Rotate(Vec3::right, 90);
    ExpectVec(axis->transform()->forward(), {0, -1, 0});

    GameObject* orbit = Make("orbit");
    orbit->transform()->SetPosition({1, 0, 0});
    // Both the place and the facing turn: the position swings about the origin from +x to -z, and
    // forward goes from +z to +x.
    orbit->transform()->RotateAround({0, 0, 0}, Vec3::up, 90);
    ExpectVec(orbit->transform()->position(), {0, 0, -1});
    ExpectVec(orbit->transform()->forward(), {1, 0, 0});
}

TEST_F(Hierarchy, RotateUnderATurnedParentStaysLocal) {
    GameObject* base = Make("base");
    base->transform()->SetRotation(Euler(0, 90, 0));
    GameObject* turret = Make("turret", base);
    // The local yaw is 90 and the base adds its own 90, so in the world the turret faces
    // backwards.
    turret->transform()->Rotate({0, 90, 0}, Space::Self);
    ExpectSameRotation(turret->transform()->localRotation(), Euler(0, 90, 0));
    ExpectVec(turret->transform()->forward(), {0, 0, -1});
    // The space matters here: after the half turn its own right is the world's -x, so the same
    // pitch in Space::Self would point the nose down instead of up.
    turret->transform()->Rotate({90, 0, 0}, Space::World);
    ExpectVec(turret->transform()->forward(), {0, 1, 0});  // pitched about world X: nose from back to up
}

TEST_F(Hierarchy, LookAtWithAnUp) {
    GameObject* cam = Make("cam");
    cam->transform()->SetPosition({0, 0, -10});
    cam->transform()->LookAt({0, 0, 0});
    ExpectSameRotation(cam->transform()->rotation(), IdentityRotation());
    cam->transform()->LookAt({10, 0, -10});
    ExpectVec(cam->transform()->forward(), {1, 0, 0});
    ExpectVec(cam->transform()->up(), {0, 1, 0});

    // The up argument only sets the roll: the target still decides forward, and the top of the
    // camera leans over to +x.
    cam->transform()->LookAt({0, 0, 0}, Vec3::right);
    ExpectVec(cam->transform()->forward(), {0, 0, 1});
    ExpectVec(cam->transform()->up(), {1, 0, 0});

    // Straight up along the up vector: still a valid turn that faces the target.
    cam->transform()->LookAt({0, 10, -10});
    // Up is not checked here, because with the view along the up vector any roll is valid.
    ExpectVec(cam->transform()->forward(), {0, 1, 0});
    // The view and the up vector are parallel, so their cross product has no length. A rotation
    // built from it without care would be zero or not a number, and this check would fail.
    EXPECT_NEAR(glm::length(cam->transform()->rotation()), 1.0f, 1e-5f);

    // Under a turned parent the world forward still points at the target.
    GameObject* car = Make("car");
    car->transform()->SetRotation(Euler(0, 90, 0));
    car->transform()->SetPosition({5, 0, 5});
    GameObject* head = Make("head", car);
    // The head sits at the car's own position, so the target is 10 straight ahead along the
    // world's z. Its local yaw must be -90 to cancel the car's 90.
    head->transform()->LookAt(Vector3{5, 0, 15});
    ExpectVec(head->transform()->forward(), {0, 0, 1});
    ExpectSameRotation(head->transform()->localRotation(), Euler(0, -90, 0));

    // Looking at its own position changes nothing.
    Quaternion before = head->transform()->rotation();
    // The direction to the target has no length here, so there is nothing to turn towards.
    head->transform()->LookAt(head->transform()->position());
    ExpectSameRotation(head->transform()->rotation(), before);
}

TEST_F(Hierarchy, ActiveSelfAndInHierarchy) {
    GameObject* car = Make("car");
    GameObject* wing = Make("wing", car);
    car->SetActive(false);
    // The wing's own flag is untouched by hiding the car. Being active in the hierarchy also needs
    // the parent to be active.
    EXPECT_TRUE(wing->activeSelf());
    EXPECT_FALSE(wing->activeInHierarchy());
    // Moving it out from under a hidden parent shows it.
    wing->transform()->SetParent(nullptr);
    EXPECT_TRUE(wing->activeInHierarchy());
    wing->transform()->SetParent(car->transform());
    EXPECT_FALSE(wing->activeInHierarchy());
}

TEST_F(Hierarchy, RefReadsEmptyOnceItsTargetIsDestroyed) {
    GameObject* car = Make("car");
    auto* part = car->AddComponent<coretest::Recorder>(&log, "part");
    Ref<GameObject> carRef(car);
    // A reference to a derived type converts to one of its base and goes on following the same
    // component.
    Ref<Component> asBase = Ref<coretest::Recorder>(part);
    Ref<GameObject> never;
    EXPECT_FALSE(never);
    // Dead means that there was a target and it is gone. A reference that was never set is empty
    // but not dead.
    EXPECT_FALSE(never.IsDead());
    EXPECT_TRUE(asBase == Ref<Component>(part));
    EXPECT_EQ(asBase.get(), part);

    Destroy(car);
    EXPECT_TRUE(carRef);  // until the frame ends
    world.Frames(1);
    EXPECT_FALSE(carRef);
    EXPECT_TRUE(carRef == nullptr);
    EXPECT_TRUE(carRef.IsDead());
    // The component went with its object, so a reference to the component empties as well, even
    // though only the car was destroyed.
    EXPECT_EQ(asBase.get(), nullptr);
    EXPECT_EQ(static_cast<GameObject*>(carRef), nullptr);
}


// The list of moved transforms a physics world reads: each mover once, forgotten on request,
// and one destroyed while listed leaves it.
TEST(MovedList, EachMoverIsListedOnceUntilForgotten) {
    World world;
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    GameObject* c = GameObject::Create("C");
    // The list is static, so it is emptied here to leave out whatever setting up the objects put
    // on it.
    Transform::ForgetMoved();
    // Counts the entries instead of looking for one, so a transform listed twice would show up as
    // 2.
    auto listed = [](const Transform* t) {
        const auto& m = Transform::moved();
        return std::count(m.begin(), m.end(), t);
    };
    a->transform()->SetPosition(Vector3(1, 0, 0));
    // A second change to A, which must not add a second entry.
    a->transform()->SetLocalRotation(Euler(0, 10, 0));
    b->transform()->SetLocalScale(Vector3(2));
    // A new parent counts as a move too, even with the world pose kept.
    c->transform()->SetParent(a->transform());
    EXPECT_EQ(listed(a->transform()), 1);
    EXPECT_EQ(listed(b->transform()), 1);
    EXPECT_EQ(listed(c->transform()), 1);
    EXPECT_EQ(Transform::moved().size(), 3u);
    // Taken while B still exists. After the frame below it is only compared with the entries,
    // never read through.
    const Transform* bt = b->transform();
    Destroy(b);
    world.Frames(1);
    EXPECT_EQ(listed(bt), 0);
    EXPECT_EQ(Transform::moved().size(), 2u);
    Transform::ForgetMoved();
    EXPECT_TRUE(Transform::moved().empty());
    // C was listed before the list was forgotten, so this also shows that forgetting lets the same
    // transform be listed again.
    c->transform()->Rotate(Vector3(0, 5, 0));
    EXPECT_EQ(Transform::moved().size(), 1u);
    EXPECT_EQ(listed(c->transform()), 1);
}

// The count of listings tells a reader whether anything moved since it last looked: it stays
// put while nothing moves (or an already listed transform moves again), and steps on with each
// transform listed after the list was forgotten.
TEST(TransformTest, TheCountOfListingsMovesOnlyWhenSomethingIsListed) {
    World world;
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    Transform::ForgetMoved();
    // Later checks are relative to this value, because forgetting the list does not set the count
    // back to zero.
    const uint64_t start = Transform::listedCount();
    a->transform()->position();
    a->transform()->rotation();
    EXPECT_EQ(Transform::listedCount(), start) << "reading moves nothing";
    a->transform()->SetPosition(Vector3(1, 0, 0));
    EXPECT_EQ(Transform::listedCount(), start + 1);
    a->transform()->SetPosition(Vector3(2, 0, 0));
    EXPECT_EQ(Transform::listedCount(), start + 1) << "listed already";
    b->transform()->SetParent(a->transform());
    EXPECT_EQ(Transform::listedCount(), start + 2);
    // Emptying the list leaves the count alone, so a reader comparing counts does not take the
    // clearing for a move.
    Transform::ForgetMoved();
    EXPECT_EQ(Transform::listedCount(), start + 2);
    // A was listed before, but its entry has been forgotten, so this move lists it anew and the
    // count goes up by one.
    a->transform()->SetLocalScale(Vector3(3));
    EXPECT_EQ(Transform::listedCount(), start + 3);
}

}  // namespace
}  // namespace zk
