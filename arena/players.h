// The players of the arena: today's ranking (the first move of the two-ply moves list), the
// engine at a budget, each choosing a move for one position of one game. A player is used by one
// game at a time; the shared word lists are read-only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vellicor/engine/engine.h"
#include "vellicor/game/position.h"
#include "vellicor/words/word_record.h"

namespace vellicor::arena {

// One board's words, as both kinds of player need them.
struct BoardLexicon {
    std::string letters;                    // 25, lower case
    std::vector<std::string> texts;         // the words the board spells, dictionary order
    std::vector<const WordRecord*> records;     // the same words' records
};

// A game as the side to move sees it.
struct Turn {
    const BoardLexicon* lexicon = nullptr;
    game::Position position;  // the board's own sides
    game::Side side = game::Side::Player;
    int passes = 0;           // passes in a row just before
    std::vector<std::string> played;
};

struct Choice {
    bool pass = true;
    std::string word;
    game::TileMask used = 0;
};

class Player {
  public:
    virtual ~Player() = default;
    [[nodiscard]] virtual Choice choose(const Turn& turn) = 0;
};

// "ranking", "engine:SECONDS", "engine:nodes=N", and for the engine ",protected=W" to set a
// weight (as in "engine:0.1s,protected=50"). Nothing for a description it does not know.
[[nodiscard]] std::unique_ptr<Player> makePlayer(std::string_view description);

// A word is refused when it is a played word or a prefix of one.
[[nodiscard]] bool refused(std::string_view word, const std::vector<std::string>& played);

}  // namespace vellicor::arena
