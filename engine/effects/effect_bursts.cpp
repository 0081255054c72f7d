/*
 * Numbers each burst and keeps the latest in a ring, which Emit fills and readers index by serial.
 */
#include "engine/effects/effect_bursts.h"

#include <cmath>

namespace zk {

std::string_view BurstName(BurstKind kind) {
    for (const auto& [k, name] : EnumNames<BurstKind>::List())
        if (k == kind) return name;
    return "";
}

void EffectBursts::Emit(BurstKind kind, Vector3 where) {
    const auto k = static_cast<size_t>(kind);
    if (k >= byKind_.size()) return;
    // Rejected before counting, so serials have no gaps.
    if (!std::isfinite(where.x) || !std::isfinite(where.y) || !std::isfinite(where.z)) return;
    ++emitted_;
    // Serial 33 lands in slot 1 and replaces serial 1, leaving 2 to 33.
    kept_[static_cast<size_t>(emitted_ % kKept)] = Burst{kind, where, emitted_};
    byKind_[k]++;
}

int EffectBursts::Emitted(BurstKind kind) const {
    const auto k = static_cast<size_t>(kind);
    return k < byKind_.size() ? byKind_[k] : 0;
}

Burst EffectBursts::last() const { return emitted_ ? kept_[static_cast<size_t>(emitted_ % kKept)] : Burst{}; }

}  // namespace zk
