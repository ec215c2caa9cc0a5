// The moves a search weighs at one position, made cheaply from the board's spellings: the letters
// never change in a game, only the owners, so a position costs one pass over the spellings and a
// few bit operations per word. Each spelling is played its most taking way (the other side's open
// tiles first, then unclaimed ones, each letter's copies chosen beside the mover's own tiles),
// moves are merged by the tiles they take, and the best few by their value after the move are
// kept. The best move that ends the game is found on its own, without making any other, for the
// checks at every node (the side to move that can end the game ahead wins at once). One per
// thread; it keeps its scratch from call to call.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "vellicor/engine/board_words.h"
#include "vellicor/engine/engine.h"
#include "vellicor/engine/move_generator.h"
#include "vellicor/values/position.h"

namespace vellicor::engine {

// The move that ends the game with the mover's best margin (tiles of the mover minus the other
// side's after it); word -1 when no word the game allows takes every unclaimed tile.
struct Ending {
    MoveOption move;
    int margin = 0;
    [[nodiscard]] bool exists() const { return move.word >= 0; }
    [[nodiscard]] bool wins() const { return exists() && margin > 0; }
};

class SearchMoves {
  public:
    explicit SearchMoves(const BoardWords& words);

    // The best ending for the side holding mine against theirs; with firstWin, the first that
    // wins (the search wants to know whether one does, the margin only as a tie-break).
    [[nodiscard]] Ending bestEnding(TileMask mine, TileMask theirs, const Refusals& refusals,
                                    bool firstWin = false);

    // Up to most distinct moves (the pass not among them), best first by their value for the
    // mover right after them (an end valued as won or lost ply + 1 moves from the root); values
    // in step. With ending, that move is among them.
    void generate(TileMask mine, TileMask theirs, const Refusals& refusals, std::size_t most,
                  const Weights& weights, int ply, std::vector<MoveOption>& moves,
                  std::vector<int>& values, const Ending* ending = nullptr);
    // Positions valued by the last generate, for the node count.
    [[nodiscard]] std::size_t valued() const { return valued_; }

  private:
    void prepare(TileMask mine, TileMask theirs);
    // The first word of spelling that refusals allow, or -1.
    [[nodiscard]] int allowedWord(const Spelling& spelling, const Refusals& refusals) const;
    // Takes the spelling's ending way into ending_ when it ends the game with a better margin.
    void considerEnding(const Spelling& spelling, int word);
    [[nodiscard]] TileMask takingWay(const Spelling& spelling) const;
    // The taking way with one unclaimed tile left, where a copy that changes nothing can stand in
    // for it (so that a word need not end a game it would lose); 0 where none can.
    [[nodiscard]] TileMask withOneLeft(const Spelling& spelling, TileMask taken) const;

    const BoardWords& words_;
    // Per letter on the prepared position: its copies open to taking from the other side and
    // unclaimed ones, each as the first k copies in the order of preference, and the copies that
    // a move leaves as they are (the mover's own, the other side's protected ones).
    struct Letter {
        std::array<TileMask, kTiles + 1> open{};
        std::array<TileMask, kTiles + 1> unclaimed{};
        int openCount = 0;
        int unclaimedCount = 0;
        int stayingCount = 0;
    };
    std::array<Letter, kLetters> letters_{};
    bool prepared_ = false;
    TileMask mine_ = 0;
    TileMask theirs_ = 0;
    int unclaimedTiles_ = 0;
    std::uint32_t unclaimedLetters_ = 0;
    Ending ending_;
    std::size_t valued_ = 0;
    struct Candidate {
        int gain;  // tiles gained over the other side
        int spelling;
        int word;
    };
    std::vector<Candidate> candidates_;
    std::vector<std::int32_t> slots_;  // open addressing: taken -> index into moves
    std::vector<TileMask> slotKeys_;
    std::vector<int> order_;
    std::vector<MoveOption> scratchMoves_;
    std::vector<int> scratchValues_;
};

}  // namespace vellicor::engine
