// The value of a position for the side to move, holding mine against theirs: the end as a win or
// loss (sooner is better), else the weighted tile and protection differences. Antisymmetric:
// swapping the sides negates it. Plain functions.
#pragma once

#include "vellicor/engine/engine.h"
#include "vellicor/values/position.h"

namespace vellicor::engine {

// Values above kDecided are won ends, below -kDecided lost ones.
inline constexpr int kWin = 1'000'000;
inline constexpr int kDecided = kWin / 2;

// Each ply to a won end costs more than any margin: a loss that comes later is the better one,
// and a win that comes sooner.
inline constexpr int kPlyCost = 100;

// The game has ended with these owners, ply moves from the root: the won or lost end, then the
// margin in tiles.
[[nodiscard]] inline int endValue(TileMask mine, TileMask theirs, int ply) {
    const int difference = tileCount(mine) - tileCount(theirs);
    const int sign = difference > 0 ? 1 : difference < 0 ? -1 : 0;
    return sign * (kWin - kPlyCost * ply) + difference;
}

// The margin in tiles of a won or lost end's value.
[[nodiscard]] inline int endMargin(int value) {
    const int rest = value > 0 ? value - kWin : value + kWin;
    const int plies = (rest + (rest > 0 ? kPlyCost / 2 : -kPlyCost / 2)) / kPlyCost;
    return rest - kPlyCost * plies;
}

[[nodiscard]] inline int staticValue(TileMask mine, TileMask theirs, const Weights& weights) {
    int value = weights.tiles * (tileCount(mine) - tileCount(theirs)) +
                weights.protectedTiles *
                    (tileCount(protectedTiles(mine)) - tileCount(protectedTiles(theirs)));
    if (weights.nearlyProtected != 0) {
        value += weights.nearlyProtected *
                 (tileCount(nearlyProtectedTiles(mine)) - tileCount(nearlyProtectedTiles(theirs)));
    }
    return value;
}

}  // namespace vellicor::engine

namespace vellicor::engine {

// The value where the search stops, for the side to move there (it cannot end the game ahead).
[[nodiscard]] inline int horizonValue(TileMask mine, TileMask theirs, const Weights& weights) {
    return staticValue(mine, theirs, weights) + weights.toMove;
}

}  // namespace vellicor::engine
