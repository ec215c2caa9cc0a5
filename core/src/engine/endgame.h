// The exact result of a position near the end of a game: whether the side to move can force a
// win, whether the other side can, and where neither can, a draw (the game is finite, as every
// word refuses itself, so one of the three holds). Each question is searched to the end of every
// line, under the full rules: every way of every word, each word with its own refusals (the
// prefix rule), passes and the two passes that end the game. What is known is kept by the owners,
// the passes, which side must win and the refused words, which change the moves of both sides.
// Budgeted and stoppable; nothing is claimed that was not searched to the end. One EndgameSolver
// per thread.
#pragma once

#include <cstdint>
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
    EndgameSolver(const BoardWords& words, SearchClock& clock);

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
    struct Entry {
        std::uint64_t key = 0;
        std::int16_t plies = -1;  // -1 no win; else the win's plies at most
    };

    // The plies within which the prover wins from turn whatever the other side plays, or -1 when
    // it cannot; the prover moves when proverMoves. At ply 0 with proverMoves, best_ is the move.
    int wins(const Turn& turn, bool proverMoves, int ply);
    int proverTurn(const Turn& turn, int ply);
    int otherTurn(const Turn& turn, int ply);
    // The moves of turn for its mover, each word that makes them on its own, most promising
    // first (first: a pass for a mover ahead). Throws Unsolved where the list is not whole.
    void movesOf(const Turn& turn, int ply, bool passFirst);
    // The side to move's move that keeps the draw at turn, where the other side cannot win.
    [[nodiscard]] Choice drawingMove(const Turn& turn);
    // The line of a win: the prover's moves and the other side's longest-lasting replies.
    [[nodiscard]] std::vector<Choice> winningLine(const Turn& root, int plies);
    [[nodiscard]] std::uint64_t key(const Turn& turn, bool proverMoves) const;
    // What the table knows of the position after choice (plies, kNoWin), or kUnknown; the
    // refusals are as before it on return.
    static constexpr int kNoWin = -1;
    static constexpr int kUnknown = -2;
    [[nodiscard]] int knownAfter(const Turn& turn, const Choice& choice, bool proverMoves);
    void play(const Choice& choice);
    void takeBack(const Choice& choice);

    const BoardWords& words_;
    SearchClock& clock_;
    MoveGenerator generator_;
    SearchMoves ends_;
    Refusals refusals_;
    std::vector<Entry> table_;
    std::vector<std::vector<Choice>> moves_;  // per ply
    std::vector<MoveOption> options_;
    std::vector<std::vector<int>> wordsOf_;
    std::vector<int> sorted_;
    Choice best_;
};

}  // namespace vellicor::engine
