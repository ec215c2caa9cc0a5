// Boards typed by hand (the command-line tool's --board, the web page's letters), made into the
// board value a picture would give, so that the session answers them the same way. Pure
// functions.
#pragma once

#include <array>
#include <string_view>

#include "vellicor/reading/board.h"
#include "vellicor/values/position.h"

namespace vellicor {

// letters: 25 capitals 'A'..'Z' in board order. Each tile's value class (0-2) stands for what
// the default reader would give the same board: 2 an opponent's open tile, 1 an unclaimed one, 0
// the rest; the owners themselves stay unknown, so the board has words but no moves.
[[nodiscard]] reading::Board typedBoard(std::string_view letters,
                                        const std::array<int, kTiles>& valueClasses);
// The same letters with their owners known (protection follows from them): words and moves.
[[nodiscard]] reading::Board typedBoard(std::string_view letters, const Position& owners);

}  // namespace vellicor
