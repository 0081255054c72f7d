/*
 * Steps a coin count on an eased curve: Begin resets the state, then Advance is called with each
 * frame's real time until running turns false.
 */
#include "game/coin_count_up.h"

#include <algorithm>
#include <cmath>

namespace zk {

void Begin(CoinCountUp& c, int award, int totalBefore) {
    c.award = std::max(award, 0);
    c.totalBefore = totalBefore;
    c.elapsed = 0.0f;
    c.shown = 0;
    c.running = true;
}

int Advance(CoinCountUp& c, float realDt) {
    if (!c.running) return -1;
    if (std::isfinite(realDt) && realDt > 0.0f) c.elapsed += realDt;
    const float t = c.duration > 0.0f ? (c.elapsed - c.delay) / c.duration : (c.elapsed >= c.delay ? 1.0f : 0.0f);
    // Fast at first, slowing onto the last coins.
    const float eased = t <= 0.0f ? 0.0f : t >= 1.0f ? 1.0f : 1.0f - (1.0f - t) * (1.0f - t);
    int now = static_cast<int>(std::floor(eased * static_cast<float>(c.award)));
    if (t >= 1.0f) {
        now = c.award;
        c.running = false;
    }
    // A last step that changes nothing, as with an award of 0, returns 0 rather than -1.
    if (now == c.shown) return c.running ? -1 : 0;
    const int every = std::max(c.tickEvery, 1);
    // Counts the multiples of tickEvery passed: from 8 to 23 by tens gives 2 - 0 = 2.
    const int ticks = now / every - c.shown / every;
    c.shown = now;
    return ticks;
}

}  // namespace zk
