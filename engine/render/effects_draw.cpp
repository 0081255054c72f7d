/*
 * Simulates particles, bursts and trails on the CPU and turns them into vertex and index lists.
 * Update gathers the shown components, advances one pooled record for each and drops records whose
 * component was not seen this time, then moves the shared burst pool. Build only reads that state,
 * so it can serve several views between updates. The pools are rings of fixed size in which a new
 * entry takes the next slot. Without ZK_HAVE_EFFECTS, Update does nothing and the pools stay
 * empty.
 */
#include "engine/render/effects_draw.h"

#include <algorithm>
#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/world.h"

#if defined(ZK_HAVE_EFFECTS)
#include "engine/effects/effect_bursts.h"
#include "engine/effects/effects.h"
#endif

namespace zk {

namespace {

// Clamps first, so an overbright colour can't wrap round; 0.5 gives 127.5 and rounds to 128.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

// A small repeatable noise per effect, so a recorded run looks the same each time.
float Noise(std::uint32_t& s) {
    // A xorshift step on the caller's state. The state must not be zero: zero maps to itself and
    // would return -1 each time.
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // The low 24 bits fit a float exactly: 0 gives -1, 8388608 gives 0 and 16777215 gives just
    // under 1.
    return static_cast<float>(s & 0xFFFFFF) / 8388608.0f - 1.0f;  // -1..1
}

// `right` and `up` are half extents, so the quad is twice as long on each side.
void Quad(std::vector<FxVertex>& vs, std::vector<std::uint32_t>& is, Vector3 c, Vector3 right, Vector3 up, Color col) {
    auto base = static_cast<std::uint32_t>(vs.size());
    const std::uint8_t r = Byte(col.r), g = Byte(col.g), b = Byte(col.b), a = Byte(col.a);
    vs.push_back({c - right - up, -1, -1, r, g, b, a});
    vs.push_back({c + right - up, 1, -1, r, g, b, a});
    vs.push_back({c + right + up, 1, 1, r, g, b, a});
    vs.push_back({c - right + up, -1, 1, r, g, b, a});
    // Offsets by the vertices already in the list: with 8 present, the two triangles are 8, 9, 10
    // and 8, 10, 11.
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) is.push_back(base + i);
}

// A stretched quad along `along` (a spark's streak), as wide as `width` across the view.
void Streak(std::vector<FxVertex>& vs, std::vector<std::uint32_t>& is, Vector3 c, Vector3 along, Vector3 toEye, float width,
            Color col) {
    Vector3 side = Cross(along, toEye);
    const float len = Magnitude(side);
    // The cross product vanishes when the streak points at the eye or has no length, and dividing
    // by it would blow up. Written as a negation so that NaN is rejected too.
    if (!(len > 1e-6f)) return;
    Quad(vs, is, c, along, side * (width / len), col);
}

// What each style of effect does: particles a second, their life, how fast they leave
// backwards and upwards, how much they scatter, their size from birth to death, and their
// colour at birth and at death.
struct StyleLook {
    float rate, life, back, rise, scatter, size0, size1;
    Color born, dies;
};
// Indexed by the numeric value of the particle style, so the rows must stay in that order.
const StyleLook kStyles[] = {
    // Puffs: jets' exhaust.
    {EffectsDraw::kEmitRate, EffectsDraw::kParticleLife, 2.5f, 0.6f, 0.6f, 0.25f, 0.85f, {1.0f, 0.85f, 0.5f, 0.85f},
     {0.62f, 0.62f, 0.64f, 0.0f}},
    // Flame: a short hot tongue behind a boosting car.
    {60.0f, 0.22f, 7.0f, 0.1f, 0.35f, 0.32f, 0.08f, {1.0f, 0.95f, 0.6f, 0.95f}, {0.95f, 0.25f, 0.05f, 0.0f}},
    // Smoke: a wreck's dark column.
    {22.0f, 1.8f, 0.2f, 1.6f, 0.35f, 0.45f, 1.7f, {0.22f, 0.21f, 0.2f, 0.7f}, {0.45f, 0.45f, 0.46f, 0.0f}},
    // Dust: low and brown, thrown back by fast wheels.
    {22.0f, 0.8f, 1.2f, 0.6f, 0.6f, 0.22f, 1.0f, {0.68f, 0.6f, 0.48f, 0.38f}, {0.75f, 0.7f, 0.62f, 0.0f}},
};
// A negative style turns into a huge size_t, so one check catches both ends and falls back to the
// first row.
const StyleLook& Look(int style) {
    return kStyles[static_cast<size_t>(style) < std::size(kStyles) ? static_cast<size_t>(style) : 0];
}

// BurstKind's sparks and smoke, which draw apart from the confetti and sparkle.
constexpr int kSparkBurst = 0, kSmokeBurst = 1;

// Alpha is mixed along with the colour, which is how an end colour with alpha 0 makes a particle
// fade out.
Color Mix(const Color& a, const Color& b, float t) {
    return Color(Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t));
}

}  // namespace

EffectsDraw::EffectsDraw() {
    systems_.reserve(64);
    trailComponents_.reserve(64);
}

#if defined(ZK_HAVE_EFFECTS)
// Ages the living before emitting, so a new particle is first drawn at its origin with age 0.
void EffectsDraw::UpdateEmitter(Emitter& e, const ParticleSystem& ps, float dt) {
    e.style = static_cast<int>(ps.style);
    // A NaN or infinite power would spoil the carry and the sizes for good, so it counts as 1.
    e.power = std::isfinite(ps.power) ? Clamp(ps.power, 0.0f, 1.25f) : 1.0f;
    const StyleLook& look = Look(e.style);
    for (Particle& p : e.particles) {
        if (!p.alive) continue;
        p.age += dt;
        // Uses the same life that Build divides by, so a particle that survives has a fraction
        // below 1.
        if (p.age >= look.life) {
            p.alive = false;
            continue;
        }
        p.position += p.velocity * dt;
        // Drag of 1.5 a second. The floor at zero matters in a long step: at dt = 1 the factor
        // would be -0.5 and send the particle backwards.
        p.velocity *= std::max(0.0f, 1.0f - 1.5f * dt);
    }
    if (!ps.isEmitting()) {
        // Drops the unfinished fraction, so emission starts afresh next time. Particles already
        // out live on.
        e.carry = 0.0f;
        return;
    }
    const Transform* t = ps.transform();
    const Vector3 origin = t->position();
    // Jets and exhausts point backwards: the puffs stream out behind and drift up.
    const Vector3 back = -t->forward();
    // Fractions carry over between frames, so the rate holds at any frame rate. Puffs at full
    // power with dt = 0.02 add 0.8: the first frame emits none, the second reaches 1.6 and emits
    // one, and 0.6 stays for the third.
    e.carry += look.rate * e.power * dt;
    while (e.carry >= 1.0f) {
        e.carry -= 1.0f;
        // Takes the next slot even if it is alive. In steady frames of one style that doesn't
        // happen: smoke, the fullest, keeps about 22 * 1.25 * 1.8 = 49.5 alive in 64 slots. Check
        // this sum before raising a rate or a life.
        Particle& p = e.particles[static_cast<size_t>(e.next)];
        e.next = (e.next + 1) % kParticlesPerEffect;
        p.alive = true;
        p.age = 0.0f;
        p.position = origin;
        // Power 1 gives the style's full backward speed and power 0.5 gives three quarters of it,
        // so a weak jet still streams.
        p.velocity = back * (look.back * (0.5f + 0.5f * e.power)) + Vector3(0.0f, look.rise, 0.0f) +
                     Vector3(Noise(e.seed), Noise(e.seed), Noise(e.seed)) * look.scatter;
        // Between 0.65 and 1.35, fixed at birth.
        p.flicker = 1.0f + 0.35f * Noise(e.seed);
    }
}

// Build uses plain integers because it also compiles without the effects headers. This stops the
// build if the enum is renumbered.
static_assert(kSparkBurst == static_cast<int>(BurstKind::Sparks) && kSmokeBurst == static_cast<int>(BurstKind::Smoke));

// The ring is shared by all kinds: five checkpoint bursts fill 480 of the 512 slots, and a sixth
// starts to overwrite the oldest.
void EffectsDraw::SpawnBurst(int kind, Vector3 at) {
    // Checkpoint confetti in the gate's colours; the rest in their own.
    static const Color kConfetti[] = {{1.0f, 0.85f, 0.2f, 1.0f}, {0.2f, 0.85f, 1.0f, 1.0f}, {1.0f, 0.35f, 0.5f, 1.0f},
                                      {0.5f, 1.0f, 0.4f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
    // A value outside the enum leaves this at 0, so nothing is spawned.
    int count = 0;
    switch (static_cast<BurstKind>(kind)) {
        case BurstKind::Sparks: count = 40; break;
        case BurstKind::Smoke: count = 24; break;
        case BurstKind::Checkpoint: count = 96; break;
        case BurstKind::PickUp: count = 32; break;
        case BurstKind::Count: return;
    }
    // A reference, so the noise runs on from burst to burst and two bursts of one kind don't look
    // alike.
    std::uint32_t& s = burstSeed_;
    for (int i = 0; i < count; ++i) {
        BurstParticle& p = burst_[static_cast<size_t>(nextBurst_)];
        nextBurst_ = (nextBurst_ + 1) % kBurstParticles;
        // Clears what the slot's last particle left behind, its age above all.
        p = BurstParticle{};
        p.alive = true;
        p.kind = kind;
        // The y part lies between 0.2 and 1.2 before normalising, so every direction points
        // upwards.
        const Vector3 dir = Normalized(Vector3(Noise(s), Noise(s) * 0.5f + 0.7f, Noise(s)));
        switch (static_cast<BurstKind>(kind)) {
            case BurstKind::Sparks:
                p.position = at;
                p.velocity = dir * (5.0f + 4.0f * std::fabs(Noise(s)));
                p.life = 0.35f + 0.25f * std::fabs(Noise(s));
                p.size = 0.08f;
                p.gravity = 9.8f;
                p.color = Color(1.0f, 0.8f + 0.2f * std::fabs(Noise(s)), 0.35f, 1.0f);
                break;
            case BurstKind::Smoke:
                p.position = at + Vector3(Noise(s), 0.3f * std::fabs(Noise(s)), Noise(s)) * 0.8f;
                p.velocity = Vector3(Noise(s) * 0.8f, 1.5f + std::fabs(Noise(s)), Noise(s) * 0.8f);
                p.life = 1.4f + 0.8f * std::fabs(Noise(s));
                p.size = 0.6f;
                p.gravity = -0.3f;  // the hot smoke rises faster as it goes
                p.color = Color(0.18f, 0.17f, 0.16f, 0.75f);
                break;
            case BurstKind::Checkpoint:
                // Across the whole gate, thrown up and out of it.
                p.position = at + Vector3(Noise(s) * 4.0f, std::fabs(Noise(s)) * 3.0f, Noise(s) * 0.6f);
                p.velocity = dir * (4.0f + 5.0f * std::fabs(Noise(s)));
                p.life = 1.2f + 0.6f * std::fabs(Noise(s));
                p.size = 0.22f;
                p.gravity = 6.0f;
                // Goes round the five colours by index: particle 7 takes entry 2.
                p.color = kConfetti[static_cast<size_t>(i) % std::size(kConfetti)];
                break;
            case BurstKind::PickUp:
                p.position = at;
                p.velocity = dir * (2.0f + 2.0f * std::fabs(Noise(s)));
                p.life = 0.6f + 0.3f * std::fabs(Noise(s));
                p.size = 0.12f;
                p.gravity = 1.5f;
                p.color = Color(1.0f, 0.88f, 0.3f, 1.0f);
                break;
            case BurstKind::Count: break;
        }
    }
}

// Moves the old particles before taking in new bursts, so a fresh one isn't aged in the frame it
// appears.
void EffectsDraw::UpdateBursts(World& world, float dt) {
    for (BurstParticle& p : burst_) {
        if (!p.alive) continue;
        p.age += dt;
        if (p.age >= p.life) {
            p.alive = false;
            continue;
        }
        p.velocity.y -= p.gravity * dt;
        // Sparks lose speed more slowly than the other kinds; the floor at zero keeps a long step
        // from reversing them.
        p.velocity *= std::max(0.0f, 1.0f - (p.kind == kSparkBurst ? 0.5f : 1.2f) * dt);
        p.position += p.velocity * dt;
    }
    const EffectBursts* bursts = world.FindSystem<EffectBursts>();
    // Comes after the ageing, so particles already in the pool die out even in a world without the
    // system.
    if (!bursts) return;
    // Another world, or a world that started again: take its bursts from the first.
    if (burstWorld_ != &world || bursts->emitted() < burstSerial_) {
        // The serial belongs to one world's count. If 40 were taken and emitted() now says 2, the
        // count has begun again, and keeping 40 would ignore the new bursts.
        burstWorld_ = &world;
        burstSerial_ = 0;
    }
    bursts->Since(burstSerial_, [&](const Burst& b) { SpawnBurst(static_cast<int>(b.kind), b.position); });
    // Marks them as taken; otherwise the same bursts would spawn again next frame.
    burstSerial_ = bursts->emitted();
}

// Works in order: clear if asked, age, expire, then lay a point at the object's place. The points
// stay sorted by age, oldest at `first`, and the steps below depend on that.
void EffectsDraw::UpdateTrail(Trail& t, const TrailRenderer& tr, float dt) {
    // Compares counts instead of reading a flag, so a clear is noticed without writing to the
    // component.
    if (tr.clearCount != t.clearCount) {
        t.clearCount = tr.clearCount;
        t.count = 0;
    }
    // The floor keeps Build from dividing by zero.
    t.life = std::max(tr.time, 0.01f);
    for (int i = 0; i < t.count; ++i) t.points[static_cast<size_t>((t.first + i) % kPointsPerTrail)].age += dt;
    // The oldest come first, so it can stop at the first point still young enough.
    while (t.count > 0 && t.points[static_cast<size_t>(t.first)].age >= t.life) {
        t.first = (t.first + 1) % kPointsPerTrail;
        --t.count;
    }
    // What is left of the ribbon goes on fading after emission stops.
    if (!tr.emitting) return;
    const Vector3 here = tr.transform()->position();
    if (t.count > 0) {
        TrailPoint& newest = t.points[static_cast<size_t>((t.first + t.count - 1) % kPointsPerTrail)];
        // Standing still lays no new trail, it only keeps the tip where the object is.
        if (Distance(newest.position, here) < 0.1f) {
            // A lone point is left where it is and keeps ageing, so slow movement adds up from it
            // until a second point is laid or it expires.
            if (t.count > 1) {
                newest.position = here;
                newest.age = 0.0f;
            }
            return;
        }
    }
    // In a full ring the slot after the newest is the oldest, so that one is dropped first.
    if (t.count == kPointsPerTrail) {
        t.first = (t.first + 1) % kPointsPerTrail;
        --t.count;
    }
    // With first = 60 and count = 10 the new point goes into slot 70 % 64 = 6.
    t.points[static_cast<size_t>((t.first + t.count) % kPointsPerTrail)] = TrailPoint{here, 0.0f};
    ++t.count;
}
#endif

void EffectsDraw::Update([[maybe_unused]] World& world, [[maybe_unused]] float dt) {
#if defined(ZK_HAVE_EFFECTS)
    // Clearing keeps the capacity, so gathering again doesn't allocate unless there are more
    // components than before.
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
    // Mark and sweep: a flag still false after the two loops below means the component is hidden
    // or gone. No stored key is dereferenced, so a destroyed component does no harm here.
    for (auto& [k, e] : emitters_) e.seen = false;
    for (auto& [k, t] : trails_) t.seen = false;
    for (const ParticleSystem* ps : systems_) {
        if (!ps->isShown()) continue;
        auto [it, fresh] = emitters_.try_emplace(ps);
        // Made from the number of emitters, not from an address or a clock, so the same sequence
        // of effects gets the same noise.
        if (fresh) it->second.seed = 0x9E3779B9u ^ static_cast<std::uint32_t>(emitters_.size() * 2654435761u);
        it->second.seen = true;
        UpdateEmitter(it->second, *ps, dt);
    }
    for (const TrailRenderer* tr : trailComponents_) {
        if (!tr->isShown()) continue;
        auto [it, fresh] = trails_.try_emplace(tr);
        if (fresh) it->second.clearCount = tr->clearCount;
        it->second.seen = true;
        UpdateTrail(it->second, *tr, dt);
    }
    // Hidden or gone: its puffs and trail go with it, as when the object is shown again.
    std::erase_if(emitters_, [](const auto& kv) { return !kv.second.seen; });
    std::erase_if(trails_, [](const auto& kv) { return !kv.second.seen; });
    UpdateBursts(world, dt);
#endif
}

// Appends without clearing, so the caller empties the lists and may put other geometry in front.
void EffectsDraw::Build(const glm::mat4& view, std::vector<FxVertex>& vs, std::vector<std::uint32_t>& is) const {
    // The camera's right and up in world space: the rows of the view's rotation.
    const Vector3 right(view[0][0], view[1][0], view[2][0]);
    const Vector3 up(view[0][1], view[1][1], view[2][1]);
    // The last column of the inverse view is the camera's position in the world.
    const Vector3 eye = Vector3(glm::inverse(view)[3]);
    for (const auto& [key, e] : emitters_) {
        const StyleLook& look = Look(e.style);
        for (const Particle& p : e.particles) {
            if (!p.alive) continue;
            float t = p.age / look.life;
            // Puffs at half their life are (0.25 + 0.85) / 2 = 0.55 before flicker; the power
            // factor is 1 at power 1.
            float size = Lerp(look.size0, look.size1, t) * p.flicker * (0.6f + 0.4f * e.power);
            Quad(vs, is, p.position, right * size, up * size, Mix(look.born, look.dies, t));
        }
    }
    for (const BurstParticle& p : burst_) {
        if (!p.alive) continue;
        const float t = p.age / p.life;
        Color c = p.color;
        switch (p.kind) {
            case kSparkBurst:
                // A streak as long as a fiftieth of a second of its flight, going red as it cools.
                c = Mix(p.color, Color(1.0f, 0.3f, 0.05f, 0.0f), t);
                Streak(vs, is, p.position, p.velocity * 0.02f, eye - p.position, p.size, c);
                continue;
            case kSmokeBurst: {
                // Grows to three times its birth size, from 0.6 to nearly 1.8.
                const float size = p.size * (1.0f + 2.0f * t);
                c = Mix(p.color, Color(0.5f, 0.5f, 0.5f, 0.0f), t);
                Quad(vs, is, p.position, right * size, up * size, c);
                continue;
            }
            default: {
                // Confetti and sparkle twinkle as they fall, and fade at the end.
                const float twinkle = 0.6f + 0.4f * std::sin(p.age * 25.0f + static_cast<float>(p.kind) + p.position.x * 7.0f);
                // The square holds the brightness until late: halfway through its life a particle
                // still has 0.75 of it. Twinkle scales that by 0.2 to 1.
                c.a = (1.0f - t * t) * twinkle;
                Quad(vs, is, p.position, right * p.size, up * p.size, c);
                continue;
            }
        }
    }
    for (const auto& [key, tr] : trails_) {
        // One point makes no segment.
        if (tr.count < 2) continue;
        auto base = static_cast<std::uint32_t>(vs.size());
        for (int i = 0; i < tr.count; ++i) {
            const TrailPoint& p = tr.points[static_cast<size_t>((tr.first + i) % kPointsPerTrail)];
            // The neighbours on both sides give the ribbon's direction, clamped at the ends. Of
            // five points, point 2 uses 1 and 3, point 0 uses 0 and 1, and point 4 uses 3 and 4.
            const TrailPoint& q = tr.points[static_cast<size_t>((tr.first + std::min(i + 1, tr.count - 1)) % kPointsPerTrail)];
            const TrailPoint& o = tr.points[static_cast<size_t>((tr.first + std::max(i - 1, 0)) % kPointsPerTrail)];
            Vector3 along = q.position - o.position;
            // Perpendicular to both the path and the line to the eye, so the ribbon turns its flat
            // side to the camera.
            Vector3 side = Normalized(Cross(along, eye - p.position));
            float fade = 1.0f - Clamp01(p.age / tr.life);
            // Width and alpha shrink together with age, so the tail tapers to nothing instead of
            // ending in a hard edge.
            Vector3 half = side * (kTrailWidth * 0.5f * fade);
            std::uint8_t a = Byte(0.6f * fade);
            // v stays 0 along the ribbon, so the soft edge runs only along its sides and not
            // across each joint.
            vs.push_back({p.position - half, -1, 0, 255, 255, 255, a});
            vs.push_back({p.position + half, 1, 0, 255, 255, 255, a});
        }
        for (int i = 0; i + 1 < tr.count; ++i) {
            // Each point gave two vertices. With base 100, segment 2 starts at 104 and its
            // triangles are 104, 105, 107 and 104, 107, 106.
            std::uint32_t a = base + 2 * static_cast<std::uint32_t>(i);
            for (std::uint32_t k : {a, a + 1, a + 3, a, a + 3, a + 2}) is.push_back(k);
        }
    }
}

// Leaves out the burst pool, which burstParticles counts.
int EffectsDraw::liveParticles() const {
    int n = 0;
    for (const auto& [k, e] : emitters_)
        for (const Particle& p : e.particles) n += p.alive ? 1 : 0;
    return n;
}

int EffectsDraw::burstParticles() const {
    int n = 0;
    for (const BurstParticle& p : burst_) n += p.alive ? 1 : 0;
    return n;
}

// Includes the lone points that Build doesn't draw.
int EffectsDraw::trailPoints() const {
    int n = 0;
    for (const auto& [k, t] : trails_) n += t.count;
    return n;
}

}  // namespace zk
