// The board as it stands after a move not yet played, for a front end that shows a move's effect
// before the player makes it (the moves list's rows, the engine's choice). A pure function.
#pragma once

#include <span>

#include "vellicor/reading/board.h"
#include "vellicor/values/position.h"

namespace vellicor {

// board after mover plays the tiles (0-24, any order) under the game's rules: each tile taken
// becomes mover's unless it is a protected tile of the other side, and protection is worked out
// again. Each tile is drawn in the fill that board itself shows for its new role, else in the
// fill of board's theme (the default theme when the theme is not known). Letters, confidence and
// where the board lies stay. A board whose owners are not known comes back as it is.
[[nodiscard]] reading::Board boardAfterMove(const reading::Board& board, std::span<const int> tiles,
                                            Side mover = Side::Player);

}  // namespace vellicor
