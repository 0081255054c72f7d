// Particle effects and trails as the renderer shows them: a small puff stream behind each
// emitting ParticleSystem (jets, boost, smoke) and a fading ribbon behind each TrailRenderer,
// simulated in game time so a frozen game freezes them too. Fixed pools per effect: once an
// effect has been seen, a frame allocates nothing. No GL here.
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

    EffectsDraw();
    // Ages, emits and samples, `dt` game seconds after the last call.
    void Update(World& world, float dt);
    // Camera-facing quads and ribbons for a view, appended to the lists.
    void Build(const glm::mat4& view, std::vector<FxVertex>& vertices, std::vector<std::uint32_t>& indices) const;

    int liveParticles() const;
    int trailPoints() const;
    size_t effectCount() const { return emitters_.size() + trails_.size(); }

private:
    struct Particle {
        Vector3 position{0.0f};
        Vector3 velocity{0.0f};
        float age = 0.0f;
        bool alive = false;
    };
    struct Emitter {
        std::array<Particle, kParticlesPerEffect> particles;
        int next = 0;
        float carry = 0.0f;
        std::uint32_t seed = 1;
        bool seen = false;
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

    std::unordered_map<const void*, Emitter> emitters_;
    std::unordered_map<const void*, Trail> trails_;
    std::vector<ParticleSystem*> systems_;
    std::vector<TrailRenderer*> trailComponents_;
};

}  // namespace zk
