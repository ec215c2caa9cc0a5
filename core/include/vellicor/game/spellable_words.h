// The dictionary words that a board's letters can spell, whatever their worth: the candidates that
// an inferred move is chosen from. Main thread, like the board state's search.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vellicor/board_state.h"

namespace vellicor::game {

// letters: the board's 25 letters in board order (either case). The words in dictionary order.
[[nodiscard]] std::vector<std::string> spellableWords(BoardState& state, std::string_view letters);

}  // namespace vellicor::game
