// Players for matches: today's ranking (the first move of the two-ply moves list), the engine at
// a budget, each choosing a move for one position of one game, and the words they play with. A
// player is used by one game at a time; the shared word lists are read-only once made.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vellicor/engine/engine.h"
#include "vellicor/values/position.h"
#include "vellicor/words/word_record.h"

namespace vellicor {
class Dictionary;
}  // namespace vellicor

namespace vellicor::engine {

// One board's words, as both kinds of player need them.
struct BoardLexicon {
    std::string letters;                     // 25, lower case
    std::vector<std::string> texts;          // the words the board spells, dictionary order
    std::vector<const WordRecord*> records;  // the same words' records
};

// The words of a match: every word of the lists, and each board's.
class MatchWords {
  public:
    // The word lists of folder (image: the bundled list's compiled bytes, which must outlive
    // this); each problem with a list goes to standard error.
    MatchWords(const std::filesystem::path& folder, std::span<const std::byte> image);
    ~MatchWords();
    [[nodiscard]] const std::vector<std::string>& texts() const { return texts_; }
    // The words letters spell. One thread at a time.
    [[nodiscard]] BoardLexicon lexicon(const std::string& letters);

  private:
    std::unique_ptr<vellicor::Dictionary> dictionary_;
    std::vector<std::string> texts_;
};

// A game as the side to move sees it.
struct Turn {
    const BoardLexicon* lexicon = nullptr;
    Position position;  // the board's own sides
    Side side = Side::Player;
    int passes = 0;  // passes in a row just before
    std::vector<std::string> played;
};

struct Choice {
    bool pass = true;
    std::string word;
    TileMask used = 0;
};

class Player {
  public:
    virtual ~Player() = default;
    [[nodiscard]] virtual Choice choose(const Turn& turn) = 0;
};

// "ranking", "engine:SECONDSs", "engine:nodes=N", and for the engine ",tiles=W", ",protected=W",
// ",tempo=W" and ",nearly=W" to set a weight (as in "engine:0.1s,protected=50"), ",breadth=P" and
// ",threads=T". "mcts:" and a budget is the engine searching by the Monte-Carlo tree (one
// thread), with the same weights and ",exploration=C", ",scale=W", ",temperature=W" for its
// constants. Nothing for a description it does not know.
[[nodiscard]] std::unique_ptr<Player> makePlayer(std::string_view description);

// A word is refused when it is a played word or a prefix of one.
[[nodiscard]] bool refused(std::string_view word, const std::vector<std::string>& played);

}  // namespace vellicor::engine
