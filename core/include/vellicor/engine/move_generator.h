// The distinct moves of one position: every way of playing every word the board spells and the
// game has not refused, merged by the tiles that change owner (all those ways lead to one
// position), each kept with the first word that does it. Where that is more than a search can
// weigh (an open board has hundreds of thousands), the most valuable words each give their best
// way only, and the list is marked truncated. The proofs and the words shown for a move use it;
// the search's own moves are cheaper (one way per word). One generator per thread; it keeps its
// scratch from call to call.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "vellicor/engine/board_words.h"
#include "vellicor/game/move_search.h"
#include "vellicor/values/position.h"
#include "vellicor/words/word_record.h"

namespace vellicor::engine {

// One distinct move: the tiles it takes (none for a word that changes nothing) and a word that
// takes them.
struct MoveOption {
    TileMask taken = 0;
    int word = -1;
};

// Which ways of playing a word count. Every: all of them, as the rules allow (proofs). Taking:
// all of them on a narrow board, else those that take as many tiles as the word can, whichever
// they are (the search: leaving a tile that the word could take is never better for the tiles,
// and on a wide board rarely for the play).
enum class Ways { Every, Taking };

class MoveGenerator {
  public:
    explicit MoveGenerator(const BoardWords& words);

    // The moves of the side holding mine against theirs. With wordsOf, also every word that
    // makes each move (wordsOf[i] for options[i], the option's own word first).
    void generate(TileMask mine, TileMask theirs, const Refusals& refusals,
                  std::vector<MoveOption>& options,
                  std::vector<std::vector<int>>* wordsOf = nullptr, Ways ways = Ways::Taking);

    // How many of the most valuable words a truncated list keeps (400 unless set).
    void setWidest(std::size_t words) { widest_ = words; }

    // The last generate left out some ways of playing a word: it had more than a search can
    // weigh (a word of many letters, each on many tiles). A proof must not rely on such a list.
    [[nodiscard]] bool truncated() const { return truncated_; }

    // The tiles word uses when it takes exactly taken: the taken tiles and, for each letter's
    // other copies, the lowest tiles that stay with their owner.
    [[nodiscard]] TileMask usedTiles(int word, TileMask taken, TileMask mine,
                                     TileMask theirs) const;

  private:
    // The copies of one letter that would change owner, in two pools, with how many of each
    // pool a way takes.
    struct LetterWays {
        TileMask first;
        int leastFirst;
        int mostFirst;
        TileMask second;
        int leastSecond;
        int mostSecond;
    };
    [[nodiscard]] LetterWays waysOfLetter(int letter, int count) const;
    struct Candidate {
        const Spelling* spelling;
        int word;
        int score;    // what its tiles are worth: 2 for each of theirs open to taking, 1 unclaimed
        bool canEnd;  // it can take every unclaimed tile
    };
    void addSpelling(const Spelling& spelling, int word);
    void addBestWays(TileMask mine, TileMask theirs);
    [[nodiscard]] std::uint64_t waysOf(const Spelling& spelling) const;
    void walk(std::size_t level, TileMask taken, int word);
    template <typename F>
    static void forSubsets(TileMask pool, int least, int most, const F& f);
    void emit(TileMask taken, int word);

    const BoardWords& words_;
    std::vector<MoveOption>* options_ = nullptr;
    std::vector<std::vector<int>>* wordsOf_ = nullptr;
    std::vector<std::int32_t> slots_;  // open addressing: taken + 1 -> option index
    std::vector<TileMask> slotKeys_;
    std::vector<LetterWays> ways_;
    std::size_t emitted_ = 0;
    bool truncated_ = false;
    std::size_t widest_ = 400;
    TileMask takeable_ = 0;
    // Per letter on the position being generated: its copies that would change owner, how
    // many, how many stay, and how many are worth 2 (the other side's) and 1 (unclaimed).
    struct Letter {
        TileMask pool;
        int takeable;
        int staying;
        int worthTwo;
        int worthOne;
    };
    std::array<Letter, kLetters> letters_{};
    Ways mode_ = Ways::Taking;
    std::vector<int> currentWords_;  // the unrefused words of the spelling being walked
    std::vector<Candidate> candidates_;
    std::vector<std::vector<int>> candidateWords_;
    // For the widest boards: the game's best tile choice of each word, one record per spelling.
    std::unique_ptr<game::MoveSearch> bestChoice_;
    std::vector<std::optional<WordRecord>> records_;
};

}  // namespace vellicor::engine
