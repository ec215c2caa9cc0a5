// One thread's alpha-beta search over the distinct moves, deepened one ply at a time, with the
// table shared by all threads. At every node the side to move that can end the game ahead does so
// (a won end, found by one pass over the words), so a search of N plies sees every immediate end
// N + 1 plies deep. The prefix rule holds along every line: each move refuses its word and the
// word's prefixes for both sides. One AlphaBeta per thread.
#pragma once

#include <cstdint>
#include <vector>

#include "search_clock.h"
#include "search_moves.h"
#include "transposition_table.h"
#include "vellicor/engine/board_words.h"
#include "vellicor/engine/engine.h"

namespace vellicor::engine {

// The search's own kinds, named apart from the players' Turn and Choice (players.h), which mean
// a game's: one name for two types in one program is two definitions of one type, and the
// linker then takes one type's functions for the other's (a std::vector<Choice> grown with the
// players' copy corrupted the search's moves).
namespace searching {

// A move in the search: a word's taken tiles (none for a word that changes nothing), or a pass.
struct Choice {
    TileMask taken = 0;
    int word = -1;  // -1: pass
    [[nodiscard]] bool pass() const { return word < 0; }
    // For the table: 0 is no move.
    [[nodiscard]] std::uint32_t code() const { return pass() ? (1u << 26) : ((1u << 25) | taken); }
};

// The state of play for the side to move.
struct Turn {
    TileMask mine = 0;
    TileMask theirs = 0;
    int passes = 0;  // passes in a row just before
};

}  // namespace searching

using searching::Choice;
using searching::Turn;

class AlphaBeta {
  public:
    AlphaBeta(const BoardWords& words, const EngineSettings& settings, TranspositionTable& table,
              SearchClock& clock);

    struct RootMove {
        Choice choice;
        int value = 0;
    };
    // The root's moves, best first by the value one ply deep.
    [[nodiscard]] std::vector<RootMove> rootMoves(const Turn& root);

    // Searches every root move to depth (moves reordered, best first, values set); false when the
    // budget ran out first, the moves searched by then sorted ahead of the rest.
    bool iterate(const Turn& root, std::vector<RootMove>& moves, int depth, int* searched);

    // The best line from after the root's move, as far as the table knows it.
    [[nodiscard]] const std::vector<Choice>& line() const { return line_; }

  private:
    int negamax(const Turn& turn, int depth, int alpha, int beta, int ply);
    // The moves of turn, ply moves from the root, best first (first: the table's move), with at
    // most width words (and ending's move) and the pass last.
    void children(const Turn& turn, int ply, std::size_t width, std::vector<Choice>& out,
                  std::uint32_t first, const Ending* ending = nullptr);
    [[nodiscard]] std::uint64_t key(const Turn& turn) const;
    [[nodiscard]] std::size_t widthAt(int depth) const;
    // Counts positions valued and looks at the budget.
    [[nodiscard]] bool expired(std::uint64_t positions = 1);

    const BoardWords& words_;
    Weights weights_;
    int breadth_;
    TranspositionTable& table_;
    SearchClock& clock_;
    SearchMoves moves_;
    Refusals refusals_;
    std::vector<MoveOption> options_;
    std::vector<int> values_;
    std::vector<std::vector<Choice>> choices_;  // per ply
    std::vector<std::vector<Choice>> lines_;    // per ply: the best line found below
    std::vector<Choice> line_;
    std::uint64_t unreported_ = 0;
    bool stopped_ = false;
};

// Turn after choice.
[[nodiscard]] Turn after(const Turn& turn, const Choice& choice);

}  // namespace vellicor::engine
