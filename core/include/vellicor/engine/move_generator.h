// The distinct moves of one position: every way of playing every word the board spells and the
// game has not refused, merged by the tiles that change owner (all those ways lead to one
// position), each kept with the first word that does it. One generator per thread; it keeps its
// scratch from call to call.
#pragma once

#include <cstdint>
#include <vector>

#include "vellicor/engine/board_words.h"
#include "vellicor/game/position.h"

namespace vellicor::engine {

// One distinct move: the tiles it takes (none for a word that changes nothing) and a word that
// takes them.
struct MoveOption {
    game::TileMask taken = 0;
    int word = -1;
};

class MoveGenerator {
  public:
    explicit MoveGenerator(const BoardWords& words) : words_(words) {}

    // The moves of the side holding mine against theirs. With wordsOf, also every word that
    // makes each move (wordsOf[i] for options[i], the option's own word first).
    void generate(game::TileMask mine, game::TileMask theirs, const Refusals& refusals,
                  std::vector<MoveOption>& options,
                  std::vector<std::vector<int>>* wordsOf = nullptr);

    // The last generate left out some ways of playing a word: it had more than a search can
    // weigh (a word of many letters, each on many tiles). A proof must not rely on such a list.
    [[nodiscard]] bool truncated() const { return truncated_; }

    // The tiles word uses when it takes exactly taken: the taken tiles and, for each letter's
    // other copies, the lowest tiles that stay with their owner.
    [[nodiscard]] game::TileMask usedTiles(int word, game::TileMask taken, game::TileMask mine,
                                           game::TileMask theirs) const;

  private:
    struct LetterWays {
        game::TileMask pool;  // the copies that would change owner
        int least;
        int most;
    };
    void addSpelling(const Spelling& spelling, int word);
    void walk(std::size_t level, game::TileMask taken, int word);
    void emit(game::TileMask taken, int word);

    const BoardWords& words_;
    std::vector<MoveOption>* options_ = nullptr;
    std::vector<std::vector<int>>* wordsOf_ = nullptr;
    std::vector<std::int32_t> slots_;  // open addressing: taken + 1 -> option index
    std::vector<game::TileMask> slotKeys_;
    std::vector<LetterWays> ways_;
    std::size_t emitted_ = 0;
    bool truncated_ = false;
    game::TileMask takeable_ = 0;
    std::vector<int> currentWords_;  // the unrefused words of the spelling being walked
};

}  // namespace vellicor::engine
