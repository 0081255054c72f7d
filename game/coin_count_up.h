// The coins of the level-complete panel counting up: the award from 0 and the total from what
// the player had, together, in real time (the game is frozen behind the panel), after a short
// pause to let the panel land. A plain state with a step function, so the panel and its tests
// drive it alike.
#pragma once

namespace zk {

struct CoinCountUp {
    float delay = 0.35f;    // real seconds before the count starts
    float duration = 1.2f;  // real seconds from the first coin to the last
    int tickEvery = 10;     // a coin's sound for every this many coins of the award

    int award = 0;        // the coins the level pays
    int totalBefore = 0;  // what the player had before
    float elapsed = 0.0f;
    int shown = 0;        // of the award, on the panel now
    bool running = false;

    int totalShown() const { return totalBefore + shown; }
};

// Starts the count of `award` coins over a total of `totalBefore`.
void Begin(CoinCountUp& c, int award, int totalBefore);
// Advances `realDt` seconds; returns how many coin ticks passed (a sound each), or -1 when the
// shown value did not change. It ends exactly on the award.
int Advance(CoinCountUp& c, float realDt);

}  // namespace zk
