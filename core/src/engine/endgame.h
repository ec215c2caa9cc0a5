// The exact result of a position near the end of a game: whether the side to move can force a
// win, whether the other side can, and where neither can, a draw (the game is finite, as every
// word refuses itself, so one of the three holds). Each question is searched to the end of every
// line, under the full rules: every way of every word, each word with its own refusals (the
// prefix rule), passes and the two passes that end the game. What is known is kept by the owners,
// the passes, which side must win and the refused words, which change the moves of both sides.
// The questions are searched depth first for most of the budget, which settles most positions
// fast, and then by a proof-number search (depth first, with the numbers kept in the table),
// which goes where the fewest positions are left to settle and so settles some of the positions
// that depth first loses itself in. Both keep what they settle in one table.
// Budgeted and stoppable; nothing is claimed that was not searched to the end. One EndgameSolver
// per thread.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "alpha_beta.h"
#include "search_clock.h"
#include "search_moves.h"
#include "vellicor/engine/board_words.h"
#include "vellicor/engine/engine.h"
#include "vellicor/engine/move_generator.h"

namespace vellicor::engine {

class EndgameSolver {
  public:
    // depthFirstShare: of the budget, what is searched depth first before the proof numbers.
    EndgameSolver(const BoardWords& words, SearchClock& clock, double depthFirstShare);

    struct Solution {
        Verdict verdict = Verdict::None;  // None: the budget ran out, or a line went too deep
        // For a win or a loss: the winner wins within this many plies whatever the other side
        // plays. For a draw: the plies of line.
        int plies = 0;
        // For a win or a draw, the side to move's move first: its moves that keep the result and
        // the other side's replies (for a win, the strongest-looking; for a draw, those that keep
        // it too).
        std::vector<Choice> line;
    };
    [[nodiscard]] Solution solve(const Turn& root);

  private:
    struct Unsolved {};
    // How far a question at one position is from settled, as in a proof-number search: the
    // fewest positions still to be won for the prover (proof) or held by the other side
    // (disproof) below it. Proven: proof 0, and plies is the win's plies at most; disproven:
    // disproof 0.
    struct Numbers {
        std::uint32_t proof = 1;
        std::uint32_t disproof = 1;
        std::int16_t plies = -1;
        [[nodiscard]] bool proven() const { return proof == 0; }
        [[nodiscard]] bool disproven() const { return disproof == 0; }
    };
    struct Entry {
        std::uint64_t key = 0;
        std::uint32_t proof = 0;
        std::uint32_t disproof = 0;  // proven: the plies
    };

    // The solution as the search of the moment finds it; none where it runs out of budget.
    std::optional<Solution> answer(const Turn& root);
    // The plies within which the prover wins from turn whatever the other side plays, or -1 when
    // it cannot; the prover moves when proverMoves. At ply 0 with proverMoves, best_ is the move.
    int wins(const Turn& turn, bool proverMoves, int ply);
    // wins() depth first: each move searched to the end before the next.
    int depthFirst(const Turn& turn, bool proverMoves, int ply);
    int proverTurn(const Turn& turn, int ply);
    int otherTurn(const Turn& turn, int ply);
    // Searches turn until it is settled or its numbers reach a limit (depth first, the table
    // keeping what is known of every position searched).
    Numbers search(const Turn& turn, bool proverMoves, int ply, std::uint32_t proofLimit,
                   std::uint32_t disproofLimit);
    // The end checks that need no list of moves; unsettled numbers where they settle nothing.
    Numbers atOnce(const Turn& turn, bool proverMoves, int ply);
    // The moves of turn for its mover, each word that makes them on its own, most promising
    // first (first: a pass for a mover ahead). Throws Unsolved where the list is not whole.
    void movesOf(const Turn& turn, int ply, bool passFirst);
    // The side to move's move that keeps the draw at turn, where the other side cannot win.
    [[nodiscard]] Choice drawingMove(const Turn& turn);
    // The line of a win: the prover's moves and the other side's longest-lasting replies.
    [[nodiscard]] std::vector<Choice> winningLine(const Turn& root, int plies);
    [[nodiscard]] std::uint64_t key(const Turn& turn, bool proverMoves) const;
    [[nodiscard]] std::optional<Numbers> find(std::uint64_t key) const;
    void store(std::uint64_t key, const Numbers& numbers);
    // What the table knows of the position after choice, or unsettled numbers; the refusals are
    // as before it on return.
    [[nodiscard]] Numbers knownAfter(const Turn& turn, const Choice& choice, bool proverMoves);
    // Throws Unsolved when the budget is spent (the time is looked at every few positions).
    void countPosition(int ply);
    void play(const Choice& choice);
    void takeBack(const Choice& choice);

    const BoardWords& words_;
    SearchClock* clock_;  // the whole budget, or the part of it searched depth first
    double depthFirstShare_;
    bool depthFirst_ = true;
    MoveGenerator generator_;
    SearchMoves ends_;
    Refusals refusals_;
    std::vector<Entry> table_;
    std::vector<std::vector<Choice>> moves_;     // per ply
    std::vector<std::vector<Numbers>> numbers_;  // per ply, in step with moves_
    std::uint32_t uncounted_ = 0;
    std::vector<MoveOption> options_;
    std::vector<std::vector<int>> wordsOf_;
    std::vector<int> sorted_;
    Choice best_;
};

}  // namespace vellicor::engine
