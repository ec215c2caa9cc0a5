// The dictionary words that a board's letters can spell, whatever their worth: the candidates that
// an inferred move is chosen from. One thread at a time, as the dictionary's search.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vellicor/words/dictionary.h"

namespace vellicor::game {

// letters: the board's 25 letters in board order (either case). The words in dictionary order.
[[nodiscard]] std::vector<std::string> spellableWords(Dictionary& dictionary,
                                                      std::string_view letters);

}  // namespace vellicor::game
