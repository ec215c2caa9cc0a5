// Proofs of a forced result: whether one side (the prover) ends the game with at least a draw, or
// with a win, within a number of plies whatever the other side plays, under the full rules
// (passes, the prefix rule, the end). Near the end of a game, deepened until both sides' proofs
// are settled, they give the exact result. A proof never claims more than holds: where the other
// side has several words for one move, the prover is denied every word that any of them refuses
// and the other side keeps every word that one of them leaves, and where that is too strict each
// word is tried on its own. One ProofSearch per thread.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "alpha_beta.h"
#include "search_clock.h"
#include "search_moves.h"
#include "vellicor/engine/board_words.h"
#include "vellicor/engine/move_generator.h"

namespace vellicor::engine {

// The places of options, the best for the mover right after it first (ties in their order): the
// order in which proofs try a side's moves.
void orderByValue(const Turn& turn, const std::vector<MoveOption>& options,
                  std::vector<int>& sorted);

class ProofSearch {
  public:
    enum class Answer { Proven, NotProven, OutOfBudget };
    // What the prover must reach: at least equal tiles after two passes, or more tiles.
    enum class Goal { Draw, Win };

    ProofSearch(const BoardWords& words, SearchClock& clock);

    // Whether the prover reaches goal within plies from turn; the prover is the side to move when
    // proverMoves, else the other. With proverMoves and Proven, firstMove() is the move.
    Answer prove(const Turn& turn, bool proverMoves, int plies, Goal goal);
    Answer proveWin(const Turn& turn, bool proverMoves, int plies) {
        return prove(turn, proverMoves, plies, Goal::Win);
    }
    [[nodiscard]] const Choice& firstMove() const { return first_; }

    // A line that the proof of prove(turn, true, plies, goal) plays out: the prover's proving
    // moves and, between them, the other side's strongest-looking reply. Shorter when the budget
    // ends.
    [[nodiscard]] std::vector<Choice> line(const Turn& turn, int plies, Goal goal = Goal::Win);

  private:
    struct OutOfBudget {};
    struct Known {
        int proven = 1 << 20;  // proven at this many plies and more
        int failed = -1;       // not provable at this many plies and fewer
    };

    bool prove(const Turn& turn, bool proverMoves, int plies, int ply);
    // The checks that need no list of moves: an end within one ply, or none possible.
    enum class Quick { Proven, Failed, Open };
    Quick quick(const Turn& turn, bool proverMoves, int plies, int ply);
    bool proverTurn(const Turn& turn, int plies, int ply);
    bool otherTurn(const Turn& turn, int plies, int ply);
    bool proveAfterOtherMove(const Turn& child, const std::vector<int>& words, int plies, int ply);
    // The prover reaches the goal holding mine against theirs at the end.
    [[nodiscard]] bool reached(TileMask mine, TileMask theirs) const;
    [[nodiscard]] std::uint64_t key(const Turn& turn, bool proverMoves) const;

    const BoardWords& words_;
    SearchClock& clock_;
    MoveGenerator generator_;
    SearchMoves ends_;
    Refusals prover_;  // the words refused to the prover
    Refusals other_;   // the words refused to the other side
    Goal goal_ = Goal::Win;
    std::unordered_map<std::uint64_t, Known> known_;
    std::vector<std::vector<MoveOption>> options_;        // per ply
    std::vector<std::vector<std::vector<int>>> wordsOf_;  // per ply
    std::vector<std::vector<int>> orders_;                // per ply
    Choice first_;
};

}  // namespace vellicor::engine
