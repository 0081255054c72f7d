/*
 * Computes world poses on demand: only the local position, rotation and scale are stored, and each
 * world read climbs the parent chain, so its cost grows with depth and no cached pose can go
 * stale. World setters convert their input into the parent's space, store it and mark the
 * transform as moved. Marked transforms gather in one list shared by the whole process until
 * ForgetMoved empties it. Hierarchy edits work on the GameObjects, which their parent or scene
 * holds by unique_ptr.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/gameobject.h"
#include "engine/core/scene.h"

namespace zk {

namespace {
// Raw pointers, not owned. For each entry t, gMoved[t->movedSlot_] == t, which lets a destroyed
// transform leave without a search.
std::vector<Transform*> gMoved;
// ForgetMoved leaves this alone: after a reset, a later count could match an old reading by
// chance.
uint64_t gListed = 0;

const Transform* ParentOf(const Transform* t) {
    GameObject* p = t->gameObject()->parent();
    return p ? p->transform() : nullptr;
}
}  // namespace

Transform::~Transform() {
    if (movedSlot_ == kNotListed) return;
    // Out of the list in place: the last one takes this one's slot.
    Transform* last = gMoved.back();
    gMoved[movedSlot_] = last;
    // With A, B, C listed, destroying A puts C in slot 0; with its old slot, C's own removal would
    // reach past the list. If this one is itself the last, both writes change nothing.
    last->movedSlot_ = movedSlot_;
    gMoved.pop_back();
}

// Call it through MarkMoved, whose check keeps a transform from being listed twice.
void Transform::ListMoved() {
    if (gMoved.capacity() == 0) gMoved.reserve(4096);  // room for a busy scene's movers from the start
    movedSlot_ = static_cast<uint32_t>(gMoved.size());
    gMoved.push_back(this);
    ++gListed;
}

uint64_t Transform::listedCount() { return gListed; }

const std::vector<Transform*>& Transform::moved() { return gMoved; }

void Transform::ForgetMoved() {
    // A transform left with a stale slot would look listed and never be listed again.
    for (Transform* t : gMoved) t->movedSlot_ = kNotListed;
    gMoved.clear();
}

Vector3 Transform::position() const {
    const Transform* p = ParentOf(this);
    return p ? p->TransformPoint(localPosition_) : localPosition_;
}

Quaternion Transform::rotation() const {
    const Transform* p = ParentOf(this);
    return p ? glm::normalize(p->rotation() * localRotation_) : localRotation_;
}

// Multiplies axis by axis and ignores rotation, so it is inexact below a turned, unevenly scaled
// parent.
Vector3 Transform::lossyScale() const {
    const Transform* p = ParentOf(this);
    return p ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(Vector3 p) {
    const Transform* par = ParentOf(this);
    localPosition_ = par ? par->InverseTransformPoint(p) : p;
    MarkMoved();
}

void Transform::SetRotation(Quaternion q) {
    const Transform* par = ParentOf(this);
    q = glm::normalize(q);
    // rotation() is parent * local, so the parent's inverse goes on the left.
    localRotation_ = par ? glm::normalize(glm::inverse(par->rotation()) * q) : q;
    MarkMoved();
}

// Scale, then rotation, then offset, then the same in each ancestor. Unturned at (1,0,0) with
// scale 2 and no parent, (3,0,0) becomes (7,0,0).
Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = localPosition_ + localRotation_ * (localScale_ * local);
    const Transform* par = ParentOf(this);
    return par ? par->TransformPoint(p) : p;
}

// Undoes TransformPoint in reverse, outermost ancestor first. An axis with zero scale has no
// inverse and gives 0 instead of a division by zero.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Transform* par = ParentOf(this);
    Vector3 inParent = par ? par->InverseTransformPoint(world) : world;
    Vector3 v = glm::inverse(localRotation_) * (inParent - localPosition_);
    auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {safeDiv(v.x, localScale_.x), safeDiv(v.y, localScale_.y), safeDiv(v.z, localScale_.z)};
}

Vector3 Transform::TransformVector(Vector3 local) const {
    Vector3 v = localRotation_ * (localScale_ * local);
    const Transform* par = ParentOf(this);
    return par ? par->TransformVector(v) : v;
}

void Transform::Translate(Vector3 delta, Space space) {
    // TransformDirection only rotates, so a Self move is not stretched by scale.
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vector3 e, Space space) {
    Quaternion q = Euler(e);
    if (space == Space::Self) {
        // On the right, q turns about the object's own axes; the World case puts it on the left of
        // the world rotation.
        localRotation_ = glm::normalize(localRotation_ * q);
        MarkMoved();
    } else
        SetRotation(q * rotation());
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
    Quaternion q = AngleAxis(degrees, axis);
    if (space == Space::Self) {
        localRotation_ = glm::normalize(localRotation_ * q);
        MarkMoved();
    } else
        SetRotation(q * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    Quaternion q = AngleAxis(degrees, axis);
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    Vector3 dir = worldPoint - position();
    // At the target there is no direction to face, so the rotation stays.
    if (glm::length(dir) < 1e-9f) return;
    SetRotation(LookRotation(dir, worldUp));
}

Transform* Transform::parent() const {
    GameObject* p = gameObject()->parent();
    return p ? p->transform() : nullptr;
}

int Transform::childCount() const { return static_cast<int>(gameObject()->children().size()); }

Transform* Transform::GetChild(int index) const {
    const auto& ch = gameObject()->children();
    if (index < 0 || static_cast<size_t>(index) >= ch.size()) return nullptr;
    return ch[static_cast<size_t>(index)]->transform();
}

Transform* Transform::Find(std::string_view path) const {
    GameObject* o = gameObject()->FindChild(path);
    return o ? o->transform() : nullptr;
}

Transform* Transform::root() const {
    GameObject* o = gameObject();
    while (o->parent()) o = o->parent();
    return o->transform();
}

// A transform counts as its own child here, so SetParent also refuses to put an object under
// itself.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == other) return true;
    return false;
}


int Transform::GetSiblingIndex() const {
    GameObject* o = gameObject();
    // With neither parent nor scene, its own child list stands in; the object is not in it, so the
    // result is 0.
    const auto& list = o->parent() ? o->parent()->children()
                                   : (o->scene() ? o->scene()->roots() : o->children());
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == o) return static_cast<int>(i);
    return 0;
}

void Transform::SetParent(Transform* newParent, bool keepWorldPose) {
    GameObject* o = gameObject();
    GameObject* np = newParent ? newParent->gameObject() : nullptr;
    if (np == o->parent_) return;
    // No loops: an object cannot go below its own subtree.
    if (newParent && newParent->IsChildOf(this)) return;

    // Read before the move, as these depend on the old parent.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();

    std::unique_ptr<GameObject> owned;
    if (o->parent_) {
        auto& list = o->parent_->children_;
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == o; });
        owned = std::move(*it);
        list.erase(it);
    } else if (o->scene_) {
        owned = o->scene_->TakeRoot(o);
    }
    if (!owned) return;  // not placed anywhere: cannot happen for a live object

    if (np) {
        o->parent_ = np;
        Scene::SetSceneOfSubtree(o, np->scene_);
        np->children_.push_back(std::move(owned));
    } else {
        Scene* s = o->scene_;
        o->parent_ = nullptr;
        // The size before the push is the index the object is about to take.
        o->rootSlot_ = s->roots_.size();
        s->roots_.push_back(std::move(owned));
    }
    if (keepWorldPose) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // World scale 2 under a parent of scale 4 becomes local 0.5.
        Vector3 ps = np ? np->transform()->lossyScale() : Vector3(1.0f);
        auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
        localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
    }
    // Needed even when the local pose is kept: a new parent changes the world pose.
    MarkMoved();
    o->RecomputeActive();
}

void Transform::SetSiblingIndex(int index) {
    GameObject* o = gameObject();
    auto& list = o->parent_ ? o->parent_->children_ : o->scene_->RootList();
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == o; });
    if (it == list.end()) return;
    std::unique_ptr<GameObject> owned = std::move(*it);
    list.erase(it);
    // The index counts the list without this object: moving A to 1 in A, B, C gives B, A, C.
    size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(owned));
}

// The huge index is clamped to the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

}  // namespace zk
