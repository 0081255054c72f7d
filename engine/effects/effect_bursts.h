// One-off bursts of particles where something happens (sparks of a hit, the smoke of a wreck,
// the confetti of a checkpoint, the sparkle of a pick-up): game code asks for one at a place,
// and the renderer shows it from its own pool. The world keeps the last few, numbered, so a
// renderer that looks once a frame misses none and a headless run can still tell what was made.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/gameobject.h"  // world.h needs it whole
#include "engine/core/world.h"
#include "engine/math/math.h"
#include "engine/scene/describe_fwd.h"

namespace zk {

enum class BurstKind : int { Sparks, Smoke, Checkpoint, PickUp, Count };

template <>
struct EnumNames<BurstKind> {
    static const std::vector<std::pair<BurstKind, const char*>>& List() {
        static const std::vector<std::pair<BurstKind, const char*>> names = {{BurstKind::Sparks, "Sparks"},
                                                                             {BurstKind::Smoke, "Smoke"},
                                                                             {BurstKind::Checkpoint, "Checkpoint"},
                                                                             {BurstKind::PickUp, "PickUp"}};
        return names;
    }
};

std::string_view BurstName(BurstKind kind);

struct Burst {
    BurstKind kind = BurstKind::Sparks;
    Vector3 position{0.0f};
    std::uint64_t serial = 0;  // 1 for the world's first burst
};

class EffectBursts final : public EngineSystem {
public:
    static constexpr int kKept = 32;

    void Emit(BurstKind kind, Vector3 where);
    // Bursts made since the world began, and of one kind.
    std::uint64_t emitted() const { return emitted_; }
    int Emitted(BurstKind kind) const;
    // The last burst (serial 0 before any).
    Burst last() const;
    // The kept bursts numbered after `serial`, oldest first.
    template <class F>
    void Since(std::uint64_t serial, F&& f) const {
        const std::uint64_t first = emitted_ > kKept ? emitted_ - kKept + 1 : 1;
        for (std::uint64_t s = std::max(serial + 1, first); s <= emitted_; ++s) f(kept_[static_cast<size_t>(s % kKept)]);
    }

private:
    std::array<Burst, kKept> kept_{};
    std::array<int, static_cast<size_t>(BurstKind::Count)> byKind_{};
    std::uint64_t emitted_ = 0;
};

}  // namespace zk
