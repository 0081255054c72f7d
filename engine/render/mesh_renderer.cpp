/*
 * Tracks the enabled mesh renderers and decides each frame which of them belong in the static
 * batch. Components enter the registry's list when enabled and leave when disabled or destroyed,
 * with a flag and an index on the component tying it to its slot. Refresh compares each slot with
 * the state it stored the frame before, and any change to the batch raises a version number that
 * tells its user to rebuild.
 */
#include "engine/render/mesh_renderer.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/transform.h"
#include "engine/scene/describe.h"

namespace zk {

void MeshRenderer::Describe(Schema<MeshRenderer>& s) {
    s.Field("shape", &MeshRenderer::shape)
        .Field("color", &MeshRenderer::color)
        .Field("size", &MeshRenderer::size)
        .Field("isStatic", &MeshRenderer::isStatic)
        .Field("surface", &MeshRenderer::surface)
        .Op("MarkChanged", &MeshRenderer::MarkChanged);
}

void MeshRenderer::OnEnable() { world().GetSystem<RenderRegistry>().Add(this); }
void MeshRenderer::OnDisable() {
    if (listed_) world().GetSystem<RenderRegistry>().Remove(this);
}
void MeshRenderer::OnDestroy() {
    // After OnDisable has run, listed_ is already false and this does nothing.
    if (listed_) world().GetSystem<RenderRegistry>().Remove(this);
}
void MeshRenderer::MarkChanged() {
    if (listed_) world().GetSystem<RenderRegistry>().Changed(this);
}

void RenderSettings::Describe(Schema<RenderSettings>& s) {
    s.Field("skyColor", &RenderSettings::skyColor)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fog", &RenderSettings::fog)
        .Field("fogStart", &RenderSettings::fogStart)
        .Field("fogEnd", &RenderSettings::fogEnd)
        .Field("lightDirection", &RenderSettings::lightDirection)
        .Field("lightColor", &RenderSettings::lightColor)
        .Field("ambientColor", &RenderSettings::ambientColor);
}

void RenderSettings::OnEnable() { world().GetSystem<RenderRegistry>().Add(this); }
void RenderSettings::OnDisable() {
    if (RenderRegistry* r = world().FindSystem<RenderRegistry>()) r->Remove(this);
}

namespace {
// Translation * rotation * scale, so a point is scaled first and moved last.
glm::mat4 LocalMatrix(const Transform& t) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), t.localPosition());
    m = m * glm::mat4_cast(t.localRotation());
    return glm::scale(m, t.localScale());
}
}  // namespace

glm::mat4 WorldMatrix(const Transform& t) {
    glm::mat4 m = LocalMatrix(t);
    // Each ancestor multiplies from the left, so the root's pose is applied last.
    for (const Transform* p = t.parent(); p; p = p->parent()) m = LocalMatrix(*p) * m;
    return m;
}

bool RenderRegistry::Contains(const MeshRenderer* m) const {
    return m->listed_ && m->slot_ < slots_.size() && slots_[m->slot_].renderer == m;
}

void RenderRegistry::Add(MeshRenderer* m) {
    if (m->listed_) return;
    m->listed_ = true;
    m->slot_ = slots_.size();
    MeshSlot slot;
    slot.renderer = m;
    slots_.push_back(slot);
}

void RenderRegistry::Remove(MeshRenderer* m) {
    if (!m->listed_) return;
    // Must be read before listed_ is cleared, because Contains tests that flag.
    const bool here = Contains(m);
    m->listed_ = false;
    if (!here) return;
    const size_t i = m->slot_;
    if (slots_[i].baked) ++staticVersion_;
    if (i + 1 != slots_.size()) {
        slots_[i] = slots_.back();
        // The moved slot's renderer must learn its new index, or its own removal would miss it.
        slots_[i].renderer->slot_ = i;
    }
    slots_.pop_back();
}

void RenderRegistry::Changed(const MeshRenderer*) { ++staticVersion_; }

void RenderRegistry::Refresh() {
    bool batchChanged = false;
    for (MeshSlot& s : slots_) {
        const MeshRenderer& m = *s.renderer;
        // size goes in innermost, so resizing counts as a model change but doesn't reach child
        // objects.
        const glm::mat4 model = glm::scale(WorldMatrix(*m.transform()), m.size);
        const bool same = model == s.model && m.shape == s.shape && m.color == s.color && m.surface == s.surface;
        // Runs once per slot, so isStatic is read only at the first Refresh.
        if (s.settleFrames < 0) s.settleFrames = m.isStatic ? 0 : kSettleFrames;
        if (s.baked) {
            if (!same) {
                s.baked = false;
                s.stillFrames = 0;
                // A static one goes from 0 to 30, then 60, 120 and so on up to 1920.
                s.settleFrames = std::clamp(s.settleFrames * 2, kSettleFrames, kMaxSettleFrames);
                batchChanged = true;
            }
        } else {
            // A new slot never matches its defaults, so it starts at 0: static ones bake at once,
            // others on their 31st unchanged frame.
            s.stillFrames = same ? s.stillFrames + 1 : 0;
            // A see-through one is drawn after the solid ones, never in the batch.
            if (s.stillFrames >= s.settleFrames && m.color.a >= 1.0f) {
                s.baked = true;
                batchChanged = true;
            }
        }
        s.model = model;
        s.shape = m.shape;
        s.color = m.color;
        s.surface = m.surface;
    }
    // One step per frame, however many slots changed.
    if (batchChanged) ++staticVersion_;
}

void RenderRegistry::Add(RenderSettings* s) {
    if (std::find(settings_.begin(), settings_.end(), s) == settings_.end()) settings_.push_back(s);
}
// Erasing keeps the order, so the earliest added of those left becomes the current settings.
void RenderRegistry::Remove(RenderSettings* s) { std::erase(settings_, s); }

}  // namespace zk
