/*
 * Simulates puffs and trails on the CPU and turns them into triangles that face the camera. Update
 * gathers the effect components of all scenes and keeps a small ring of particles or points for
 * each one shown, keyed by the component's address. Build only reads that state and appends
 * vertices and indices for one view, so Update should run first in a frame. Without the effects
 * room nothing is gathered and Build appends nothing.
 */
#include "engine/render/effects_draw.h"

#include <algorithm>
#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"

#if defined(ZK_HAVE_EFFECTS)
#include "engine/effects/effects.h"
#endif

namespace zk {

namespace {

// Clamping first keeps values outside 0..1 from wrapping in the cast; 0.5 becomes 128.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

// A small repeatable noise per effect, so a recorded run looks the same each time.
float Noise(std::uint32_t& s) {
    // A state of zero would stay zero for good and give -1 each time, so the seed must not be
    // zero.
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s & 0xFFFFFF) / 8388608.0f - 1.0f;  // -1..1
}

// `right` and `up` are half the quad's extent, so it is twice as wide and high as they are long.
// The pairs of -1 and 1 mark the corners. Indices are offset by the vertices already present,
// because many quads share the two vectors.
void Quad(std::vector<FxVertex>& vs, std::vector<std::uint32_t>& is, Vector3 c, Vector3 right, Vector3 up, Color col) {
    auto base = static_cast<std::uint32_t>(vs.size());
    const std::uint8_t r = Byte(col.r), g = Byte(col.g), b = Byte(col.b), a = Byte(col.a);
    vs.push_back({c - right - up, -1, -1, r, g, b, a});
    vs.push_back({c + right - up, 1, -1, r, g, b, a});
    vs.push_back({c + right + up, 1, 1, r, g, b, a});
    vs.push_back({c - right + up, -1, 1, r, g, b, a});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) is.push_back(base + i);
}

}  // namespace

EffectsDraw::EffectsDraw() {
    // Update clears these lists without giving back their memory, so gathering up to 64 of each
    // needs no allocation.
    systems_.reserve(64);
    trailComponents_.reserve(64);
}

#if defined(ZK_HAVE_EFFECTS)
// Ages the living puffs first and emits afterwards, so a new puff starts at age 0 and is not moved
// by this frame's step. Puffs already out live on when emitting stops.
void EffectsDraw::UpdateEmitter(Emitter& e, const ParticleSystem& ps, float dt) {
    for (Particle& p : e.particles) {
        if (!p.alive) continue;
        p.age += dt;
        if (p.age >= kParticleLife) {
            p.alive = false;
            continue;
        }
        p.position += p.velocity * dt;
        // Drag: at 60 frames a second each step keeps 97.5% of the velocity. The floor at zero
        // stops a step longer than two thirds of a second from reversing it.
        p.velocity *= std::max(0.0f, 1.0f - 1.5f * dt);
    }
    if (!ps.isEmitting()) {
        e.carry = 0.0f;
        return;
    }
    const Transform* t = ps.transform();
    const Vector3 origin = t->position();
    // Jets and exhausts point backwards: the puffs stream out behind and drift up.
    const Vector3 back = -t->forward();
    // The fraction of a puff left over is carried to the next frame, so the rate does not depend
    // on the frame rate. At 0.4 puffs a frame the carry goes 0.4, 0.8, 1.2; the third frame emits
    // one and keeps 0.2.
    e.carry += kEmitRate * dt;
    while (e.carry >= 1.0f) {
        e.carry -= 1.0f;
        Particle& p = e.particles[static_cast<size_t>(e.next)];
        // Slots are used in turn, so when all are alive the oldest puff is overwritten.
        e.next = (e.next + 1) % kParticlesPerEffect;
        p.alive = true;
        p.age = 0.0f;
        p.position = origin;
        // Backwards at 2.5 units a second, with up to 0.6 of scatter sideways and 0 to 1.2
        // upwards.
        p.velocity = back * 2.5f + Vector3(Noise(e.seed), Noise(e.seed) + 1.0f, Noise(e.seed)) * 0.6f;
    }
}

// The points form a ring: `first` is the oldest and `count` how many follow it. Old points are
// dropped before a new one is laid.
void EffectsDraw::UpdateTrail(Trail& t, const TrailRenderer& tr, float dt) {
    if (tr.clearCount != t.clearCount) {
        t.clearCount = tr.clearCount;
        t.count = 0;
    }
    // The floor keeps Build from dividing by zero when it fades points by age over life.
    t.life = std::max(tr.time, 0.01f);
    for (int i = 0; i < t.count; ++i) t.points[static_cast<size_t>((t.first + i) % kPointsPerTrail)].age += dt;
    // Points lie in order of age, so it is enough to test the oldest until one is young enough.
    while (t.count > 0 && t.points[static_cast<size_t>(t.first)].age >= t.life) {
        t.first = (t.first + 1) % kPointsPerTrail;
        --t.count;
    }
    if (!tr.emitting) return;
    const Vector3 here = tr.transform()->position();
    if (t.count > 0) {
        TrailPoint& newest = t.points[static_cast<size_t>((t.first + t.count - 1) % kPointsPerTrail)];
        // Standing still lays no new trail, it only keeps the tip where the object is.
        if (Distance(newest.position, here) < 0.1f) {
            // A lone point stays where it was laid, so the distance to the object can grow until a
            // second point is due.
            if (t.count > 1) {
                newest.position = here;
                newest.age = 0.0f;
            }
            return;
        }
    }
    // A full ring gives up its oldest point, which frees the slot written below.
    if (t.count == kPointsPerTrail) {
        t.first = (t.first + 1) % kPointsPerTrail;
        --t.count;
    }
    t.points[static_cast<size_t>((t.first + t.count) % kPointsPerTrail)] = TrailPoint{here, 0.0f};
    ++t.count;
}
#endif

void EffectsDraw::Update([[maybe_unused]] World& world, [[maybe_unused]] float dt) {
#if defined(ZK_HAVE_EFFECTS)
    systems_.clear();
    trailComponents_.clear();
    auto gather = [&](const Scene& scene) {
        for (const auto& root : scene.roots()) {
            root->GetComponentsInChildren<ParticleSystem>(systems_);
            root->GetComponentsInChildren<TrailRenderer>(trailComponents_);
        }
    };
    for (const auto& scene : world.scenes()) gather(*scene);
    gather(world.persistentScene());
    // Marks all state as unseen; the loops below mark what is still shown, and the rest is erased
    // at the end.
    for (auto& [k, e] : emitters_) e.seen = false;
    for (auto& [k, t] : trails_) t.seen = false;
    for (const ParticleSystem* ps : systems_) {
        if (!ps->isShown()) continue;
        auto [it, fresh] = emitters_.try_emplace(ps);
        // The seed comes from the number of emitters, counted after the insertion, and not from
        // the address, which can differ between runs. The first emitter gets 8.
        if (fresh) it->second.seed = 0x9E3779B9u ^ static_cast<std::uint32_t>(emitters_.size() * 2654435761u);
        it->second.seen = true;
        UpdateEmitter(it->second, *ps, dt);
    }
    for (const TrailRenderer* tr : trailComponents_) {
        if (!tr->isShown()) continue;
        auto [it, fresh] = trails_.try_emplace(tr);
        // Starts from the current count, so clears made before the trail was first shown are not
        // taken for new ones.
        if (fresh) it->second.clearCount = tr->clearCount;
        it->second.seen = true;
        UpdateTrail(it->second, *tr, dt);
    }
    // Hidden or gone: its puffs and trail go with it, as when the object is shown again.
    std::erase_if(emitters_, [](const auto& kv) { return !kv.second.seen; });
    std::erase_if(trails_, [](const auto& kv) { return !kv.second.seen; });
#endif
}

void EffectsDraw::Build(const glm::mat4& view, std::vector<FxVertex>& vs, std::vector<std::uint32_t>& is) const {
    // The camera's right and up in world space: the rows of the view's rotation.
    const Vector3 right(view[0][0], view[1][0], view[2][0]);
    const Vector3 up(view[0][1], view[1][1], view[2][1]);
    // The last column of the inverted view is the camera's position in the world.
    const Vector3 eye = Vector3(glm::inverse(view)[3]);
    for (const auto& [key, e] : emitters_)
        for (const Particle& p : e.particles) {
            if (!p.alive) continue;
            float t = p.age / kParticleLife;
            // A puff grows from a half-width of 0.25 to 0.85 while it turns from a warm tint to
            // grey and fades out. Halfway through its life it has 0.55 and an alpha of 0.425.
            float size = 0.25f + 0.6f * t;
            Color c(Lerp(1.0f, 0.62f, t), Lerp(0.85f, 0.62f, t), Lerp(0.5f, 0.64f, t), 0.85f * (1.0f - t));
            Quad(vs, is, p.position, right * size, up * size, c);
        }
    for (const auto& [key, tr] : trails_) {
        // One point has no direction to build a ribbon along.
        if (tr.count < 2) continue;
        auto base = static_cast<std::uint32_t>(vs.size());
        for (int i = 0; i < tr.count; ++i) {
            const TrailPoint& p = tr.points[static_cast<size_t>((tr.first + i) % kPointsPerTrail)];
            // The neighbours on both sides give the direction at a point; at the ends the index is
            // clamped, so the point itself stands in for the missing one.
            const TrailPoint& q = tr.points[static_cast<size_t>((tr.first + std::min(i + 1, tr.count - 1)) % kPointsPerTrail)];
            const TrailPoint& o = tr.points[static_cast<size_t>((tr.first + std::max(i - 1, 0)) % kPointsPerTrail)];
            Vector3 along = q.position - o.position;
            // At right angles to both the trail and the line to the eye, which turns the ribbon's
            // flat side to the camera.
            Vector3 side = Normalized(Cross(along, eye - p.position));
            float fade = 1.0f - Clamp01(p.age / tr.life);
            Vector3 half = side * (kTrailWidth * 0.5f * fade);
            std::uint8_t a = Byte(0.6f * fade);
            vs.push_back({p.position - half, -1, 0, 255, 255, 255, a});
            vs.push_back({p.position + half, 1, 0, 255, 255, 255, a});
        }
        for (int i = 0; i + 1 < tr.count; ++i) {
            // Point i owns vertices 2i and 2i + 1 after base, and each gap between points takes
            // two triangles. Three points give 6 vertices and 12 indices.
            std::uint32_t a = base + 2 * static_cast<std::uint32_t>(i);
            for (std::uint32_t k : {a, a + 1, a + 3, a, a + 3, a + 2}) is.push_back(k);
        }
    }
}

int EffectsDraw::liveParticles() const {
    int n = 0;
    for (const auto& [k, e] : emitters_)
        for (const Particle& p : e.particles) n += p.alive ? 1 : 0;
    return n;
}

int EffectsDraw::trailPoints() const {
    int n = 0;
    // Counts trails with a single point too, though Build draws nothing for them.
    for (const auto& [k, t] : trails_) n += t.count;
    return n;
}

}  // namespace zk
