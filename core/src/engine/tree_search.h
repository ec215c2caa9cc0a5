// Monte-Carlo tree search over the same distinct moves as the alpha-beta search (words that take
// the same tiles are one move), for comparing the two methods in the arena. PUCT: each node's
// moves get a prior from their value right after them, a new node is valued by one ply of the
// static evaluation (its best move's value, so that the side to move counts), and that value is
// backed up the path as a score between -1 and 1. Ends are exact: the side to move that can end
// the game ahead does, and a node whose every move is lost, or that has a won move, is solved.
// No randomness: one thread and a node budget grow the same tree every time. One per search.
#pragma once

#include <cstdint>
#include <vector>

#include "alpha_beta.h"
#include "search_clock.h"
#include "search_moves.h"
#include "vellicor/engine/board_words.h"
#include "vellicor/engine/engine.h"

namespace vellicor::engine {

class TreeSearch {
  public:
    TreeSearch(const BoardWords& words, const EngineSettings& settings, SearchClock& clock);

    struct Outcome {
        std::vector<AlphaBeta::RootMove> moves;  // the root's, most visited first
        std::vector<Choice> line;                // the most visited line after the first move
        int depth = 0;                           // the deepest node grown, in plies
    };
    // Grows the tree from root until the budget is spent.
    [[nodiscard]] Outcome run(const Turn& root);

  private:
    struct Node {
        Choice choice;        // the move that led here
        Turn turn;            // for the side to move here
        int firstChild = -1;  // children are consecutive
        int children = 0;
        std::uint32_t visits = 0;
        float prior = 0;
        float total = 0;  // sum of scores, for the side that moved here
        // final: the game's result is known, for the side that moved here: 1 won, -1 lost, 0
        // drawn.
        std::int8_t solved = 0;
        bool final = false;
        bool expanded = false;
    };

    // Grows node's children, each valued right after its move and checked for a won end of the
    // other side's; the best of them gives the node's score for the side that moved there.
    float grow(int node, int ply);
    [[nodiscard]] int select(const Node& parent) const;
    // The score of a value of the evaluation, for the side it is valued for.
    [[nodiscard]] float score(int value) const;
    [[nodiscard]] int valueOf(float score) const;
    // Marks parent solved when its children say so.
    void solve(Node& parent);

    const BoardWords& words_;
    Weights weights_;
    SearchClock& clock_;
    SearchMoves moves_;
    Refusals refusals_;
    std::vector<Node> nodes_;
    std::vector<MoveOption> options_;
    std::vector<int> values_;
    std::vector<int> path_;
    double exploration_;
    double scale_;
    double temperature_;
    int depth_ = 0;
};

}  // namespace vellicor::engine
