// The value of a position for the side to move, holding mine against theirs: the end as a win or
// loss (sooner is better), else the weighted tile and protection differences. Antisymmetric:
// swapping the sides negates it. Plain functions.
#pragma once

#include "vellicor/engine/engine.h"
#include "vellicor/game/position.h"

namespace vellicor::engine {

// Values above kDecided are won ends, below -kDecided lost ones.
inline constexpr int kWin = 1'000'000;
inline constexpr int kDecided = kWin / 2;

// The game has ended with these owners, ply moves from the root.
[[nodiscard]] inline int endValue(game::TileMask mine, game::TileMask theirs, int ply) {
    const int difference = game::tileCount(mine) - game::tileCount(theirs);
    const int sign = difference > 0 ? 1 : difference < 0 ? -1 : 0;
    return sign * (kWin - ply) + 100 * difference;
}

[[nodiscard]] inline int staticValue(game::TileMask mine, game::TileMask theirs,
                                     const Weights& weights) {
    return weights.tiles * (game::tileCount(mine) - game::tileCount(theirs)) +
           weights.protectedTiles * (game::tileCount(game::protectedTiles(mine)) -
                                     game::tileCount(game::protectedTiles(theirs)));
}

}  // namespace vellicor::engine
