// MoveSearch's word as the letters it uses and how often: the tile choice walks these, not the
// text. Inside the move search's own files only.
#pragma once

#include <array>
#include <cstdint>

#include "vellicor/game/move_search.h"

namespace vellicor::game {

struct MoveSearch::Spelling {
    struct Letter {
        std::uint8_t letter;
        std::uint8_t count;
    };
    std::array<Letter, WordRecord::kLetters> letters{};
    std::uint8_t size = 0;
    std::uint32_t mask = 0;  // bit k: the word uses letter k
    const WordRecord* word = nullptr;
};

}  // namespace vellicor::game
