// Particle effects and trails as the renderer shows them: a small stream behind each emitting
// ParticleSystem in its style (jet puffs, boost flame, wreck smoke, wheel dust), the world's
// one-off bursts (sparks, smoke, checkpoint confetti, pick-up sparkle) and a fading ribbon
// behind each TrailRenderer, simulated in game time so a frozen game freezes them too. Fixed
// pools per effect and one for the bursts: once an effect has been seen, a frame allocates
// nothing. No GL here.
#pragma once
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/math/math.h"

namespace zk {

class World;
class ParticleSystem;
class TrailRenderer;

// A corner of a soft camera-facing quad: (u, v) run -1..1 across it, the shader fades the
// edges from them.
struct FxVertex {
    Vector3 position;
    float u, v;
    std::uint8_t r, g, b, a;
};

class EffectsDraw {
public:
    static constexpr int kParticlesPerEffect = 64;
    static constexpr int kPointsPerTrail = 64;
    static constexpr float kEmitRate = 40.0f;      // particles per second while emitting
    static constexpr float kParticleLife = 0.7f;   // seconds
    static constexpr float kTrailWidth = 0.25f;    // metres at the newest point
    static constexpr int kBurstParticles = 512;    // shared by every burst; the oldest give way

    EffectsDraw();
    // Ages, emits and samples, `dt` game seconds after the last call.
    void Update(World& world, float dt);
    // Camera-facing quads and ribbons for a view, appended to the lists.
    void Build(const glm::mat4& view, std::vector<FxVertex>& vertices, std::vector<std::uint32_t>& indices) const;

    int liveParticles() const;
    int burstParticles() const;
    int trailPoints() const;
    size_t effectCount() const { return emitters_.size() + trails_.size(); }

private:
    struct Particle {
        Vector3 position{0.0f};
        Vector3 velocity{0.0f};
        float age = 0.0f;
        float flicker = 1.0f;  // a flame's own size, so the tongue flickers
        bool alive = false;
    };
    struct Emitter {
        std::array<Particle, kParticlesPerEffect> particles;
        int next = 0;
        float carry = 0.0f;
        std::uint32_t seed = 1;
        int style = 0;  // the ParticleStyle it was last drawn in
        float power = 1.0f;
        bool seen = false;
    };
    struct BurstParticle {
        Vector3 position{0.0f};
        Vector3 velocity{0.0f};
        float age = 0.0f, life = 0.0f;
        float size = 0.1f;
        float gravity = 0.0f;
        Color color;
        int kind = 0;  // BurstKind
        bool alive = false;
    };
    struct TrailPoint {
        Vector3 position{0.0f};
        float age = 0.0f;
    };
    struct Trail {
        std::array<TrailPoint, kPointsPerTrail> points;  // oldest at `first`
        int first = 0, count = 0;
        int clearCount = 0;
        float life = 1.0f;
        bool seen = false;
    };

    void UpdateEmitter(Emitter& e, const ParticleSystem& ps, float dt);
    void UpdateTrail(Trail& t, const TrailRenderer& tr, float dt);
    void UpdateBursts(World& world, float dt);
    void SpawnBurst(int kind, Vector3 at);

    std::unordered_map<const void*, Emitter> emitters_;
    std::unordered_map<const void*, Trail> trails_;
    std::vector<ParticleSystem*> systems_;
    std::vector<TrailRenderer*> trailComponents_;
    std::array<BurstParticle, kBurstParticles> burst_{};
    int nextBurst_ = 0;
    std::uint64_t burstSerial_ = 0;  // the last burst of the world taken into the pool
    std::uint32_t burstSeed_ = 0x2F6B1D3u;
    const World* burstWorld_ = nullptr;
};

}  // namespace zk
