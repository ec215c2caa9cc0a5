/*
 * Searches a word board's moves by negamax with alpha-beta cuts, valuing each position for the
 * side to move. iterate walks the root moves and calls negamax, which recurses down to depth 1,
 * where frontier values the replies where they stand. Results pass between threads through the
 * table, keyed by the tiles held, a pass just before and the refused words. Refusals, lines and
 * the stop flag belong to one object: a refuse must be matched by an allow on the way back, and a
 * value returned once stopped_ is set must be thrown away.
 */
#include "alpha_beta.h"

#include <algorithm>
#include <limits>

#include "evaluation.h"

namespace vellicor::engine {

namespace {

// Half the range, so that negating a bound or adding to it cannot overflow.
constexpr int kInfinity = std::numeric_limits<int>::max() / 2;
// Sizes the per-ply buffers; negamax stops expanding at ply 127, so its use of the line at ply + 1
// stays inside them.
constexpr int kMostPlies = 128;
// How many of the most valuable words an open board's moves come from, at the root, inside the
// tree and one ply from its leaves.
constexpr std::size_t kWidestAtRoot = 400;
constexpr std::size_t kWidest = 150;
constexpr std::size_t kWidestAtFrontier = 60;
// Nodes are added to the shared count this many at a time; the budget is looked at every node,
// as one node of an open board takes milliseconds.
constexpr std::uint64_t kNodesBetweenChecks = 64;

std::uint64_t mix(std::uint64_t x) {
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    return x ^ (x >> 31);
}

// Won and lost ends are valued by their distance from the root; the table keeps them by their
// distance from the position, which is the same wherever the position is met.
int toTable(int value, int ply) {
    // A win stored from ply 5 and read back at ply 3 gains 2 * kPlyCost, being two plies nearer
    // this root. Values between the two limits pass unchanged.
    const int shift = kPlyCost * ply;
    return value > kDecided ? value + shift : value < -kDecided ? value - shift : value;
}
int fromTable(int value, int ply) {
    const int shift = kPlyCost * ply;
    return value > kDecided ? value - shift : value < -kDecided ? value + shift : value;
}

}  // namespace

Turn after(const Turn& turn, const Choice& choice) {
    if (choice.pass()) {
        return {turn.theirs, turn.mine, turn.passes + 1};
    }
    // The sides swap: with mine 0011, theirs 1100 and taken 0110, the next mover holds 1000
    // against 0111. A word also ends a run of passes.
    return {turn.theirs & ~choice.taken, turn.mine | choice.taken, 0};
}

AlphaBeta::AlphaBeta(const BoardWords& words, const Weights& weights, TranspositionTable& table,
                     SearchClock& clock)
    : words_(words),
      weights_(weights),
      table_(table),
      clock_(clock),
      generator_(words),
      refusals_(words),
      choices_(kMostPlies),
      orders_(kMostPlies),
      lines_(kMostPlies + 1) {}

// The refused words are part of the key because the same tiles with other words refused allow
// other moves. Passes count as none or some, since a second pass in a row is valued as an end
// without a node of its own. The shift and the offsets keep mine and theirs from being
// interchangeable.
std::uint64_t AlphaBeta::key(const Turn& turn) const {
    return mix(turn.mine + 0x9E3779B97F4A7C15u) ^ mix((std::uint64_t{turn.theirs} << 1) + 77) ^
           (turn.passes != 0 ? 0x5851F42D4C957F2Du : 0) ^ refusals_.hash();
}

// Once true it stays true, so the whole recursion unwinds without asking the clock again.
bool AlphaBeta::expired() {
    if (stopped_) {
        return true;
    }
    if (++unreported_ >= kNodesBetweenChecks) {
        clock_.count(unreported_);
        unreported_ = 0;
    }
    stopped_ = clock_.expired();
    return stopped_;
}

// The value of choice one ply deep, for the side making it.
static int valueOfChoice(const Turn& turn, const Choice& choice, int ply, const Weights& weights) {
    // A second pass in a row ends the game; a first one leaves the tiles as they are.
    if (choice.pass()) {
        return turn.passes > 0 ? endValue(turn.mine, turn.theirs, ply + 1)
                               : staticValue(turn.mine, turn.theirs, weights);
    }
    const TileMask mine = turn.mine | choice.taken;
    const TileMask theirs = turn.theirs & ~choice.taken;
    if ((mine | theirs) == kAllTiles) {
        return endValue(mine, theirs, ply + 1);
    }
    return staticValue(mine, theirs, weights);
}

// Fills out with the moves and order with indexes into it, best first. The moves are copied
// because options_ is one buffer for the whole search, and a deeper ply overwrites it.
void AlphaBeta::children(const Turn& turn, int ply, std::vector<Choice>& out,
                         std::vector<int>& order, std::uint32_t first) {
    generator_.setWidest(ply == 0 ? kWidestAtRoot : kWidest);
    generator_.generate(turn.mine, turn.theirs, refusals_, options_);
    out.clear();
    for (const MoveOption& option : options_) {
        out.push_back({option.taken, option.word});
    }
    // With the pass added, the list is not empty even when no word can be played.
    out.push_back(Choice{});  // the pass
    std::vector<int> keys(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The table's move goes first whatever its value. A first of 0 matches nothing, as code()
        // sets a high bit for words and passes alike.
        keys[i] = out[i].code() == first ? kInfinity : valueOfChoice(turn, out[i], ply, weights_);
    }
    order.resize(out.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<int>(i);
    }
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
        return keys[static_cast<std::size_t>(a)] > keys[static_cast<std::size_t>(b)];
    });
}

std::vector<AlphaBeta::RootMove> AlphaBeta::rootMoves(const Turn& root) {
    std::vector<Choice> choices;
    std::vector<int> order;
    children(root, 0, choices, order, 0);
    std::vector<RootMove> moves;
    for (const int i : order) {
        const Choice& choice = choices[static_cast<std::size_t>(i)];
        moves.push_back({choice, valueOfChoice(root, choice, 0, weights_)});
    }
    return moves;
}

// The best value one ply deep: the children are valued where they stand.
int AlphaBeta::frontier(const Turn& turn, int alpha, int beta, int ply, Choice* best) {
    // On an open board the best reply is among the few most valuable words.
    generator_.setWidest(ply == 0 ? kWidestAtRoot : kWidestAtFrontier);
    generator_.generate(turn.mine, turn.theirs, refusals_, options_);
    // These replies get no negamax call of their own, so they are counted here.
    clock_.count(options_.size());
    // The pass is the baseline: best is set even without a word, and a word must be strictly
    // better to replace it.
    int bestValue = valueOfChoice(turn, Choice{}, ply, weights_);
    *best = Choice{};
    if (bestValue >= beta) {
        return bestValue;
    }
    alpha = std::max(alpha, bestValue);
    for (const MoveOption& option : options_) {
        const Choice choice{option.taken, option.word};
        const int value = valueOfChoice(turn, choice, ply, weights_);
        if (value > bestValue) {
            bestValue = value;
            *best = choice;
            if (value >= beta) {
                break;
            }
        }
    }
    return bestValue;
}

int AlphaBeta::negamax(const Turn& turn, int depth, int alpha, int beta, int ply) {
    // Cleared before the early returns, or the parent would append a line left by a sibling.
    lines_[static_cast<std::size_t>(ply)].clear();
    if (expired()) {
        return 0;
    }
    if ((turn.mine | turn.theirs) == kAllTiles) {
        return endValue(turn.mine, turn.theirs, ply);
    }
    if (depth == 0 || ply >= kMostPlies - 1) {
        return staticValue(turn.mine, turn.theirs, weights_);
    }
    const std::uint64_t k = key(turn);
    // An entry too shallow to answer still gives its move for the ordering.
    std::uint32_t first = 0;
    if (const auto entry = table_.find(k)) {
        first = entry->move;
        const int value = fromTable(entry->value, ply);
        // A bound answers only when it settles this window: a lower bound of 60 cuts at beta 50
        // but not at beta 80.
        if (entry->depth >= depth &&
            (entry->bound == Bound::Exact || (entry->bound == Bound::Lower && value >= beta) ||
             (entry->bound == Bound::Upper && value <= alpha))) {
            return value;
        }
    }
    const int alphaBefore = alpha;
    int bestValue = -kInfinity;
    Choice best;
    auto& line = lines_[static_cast<std::size_t>(ply)];
    if (depth == 1) {
        bestValue = frontier(turn, alpha, beta, ply, &best);
        line.assign(1, best);
    } else {
        std::vector<Choice>& choices = choices_[static_cast<std::size_t>(ply)];
        std::vector<int>& order = orders_[static_cast<std::size_t>(ply)];
        children(turn, ply, choices, order, first);
        for (const int i : order) {
            const Choice choice = choices[static_cast<std::size_t>(i)];
            int value = 0;
            const auto& below = lines_[static_cast<std::size_t>(ply + 1)];
            // No negamax call is made for the ending pass, so the line below has to be cleared by
            // hand.
            if (choice.pass() && turn.passes > 0) {
                value = endValue(turn.mine, turn.theirs, ply + 1);
                lines_[static_cast<std::size_t>(ply + 1)].clear();
            } else {
                if (!choice.pass()) {
                    refusals_.refuse(words_.refusedBy(choice.word));
                }
                // The window is negated and swapped: 20 to 50 here is -50 to -20 below, and a
                // reply worth -35 there is 35 here.
                value = -negamax(after(turn, choice), depth - 1, -beta, -alpha, ply + 1);
                if (!choice.pass()) {
                    refusals_.allow(words_.refusedBy(choice.word));
                }
            }
            // Tested after allow, so the refusals are balanced even when the search is cut short,
            // and before the store, so no half-searched value reaches the table.
            if (stopped_) {
                return 0;
            }
            if (value > bestValue) {
                bestValue = value;
                best = choice;
                line.assign(1, choice);
                // Copied now, because the next sibling reuses the line below.
                line.insert(line.end(), below.begin(), below.end());
                alpha = std::max(alpha, value);
                if (alpha >= beta) {
                    break;
                }
            }
        }
    }
    if (stopped_) {
        return 0;
    }
    TableEntry entry;
    entry.value = toTable(bestValue, ply);
    entry.depth = depth;
    entry.move = best.code();
    // With a window of 20 to 50, a best of 10 is an upper bound, 60 a lower bound and 35 exact.
    entry.bound = bestValue <= alphaBefore ? Bound::Upper
                  : bestValue >= beta      ? Bound::Lower
                                           : Bound::Exact;
    table_.store(k, entry);
    return bestValue;
}

// Beta stays infinite at the root, so a good first move, taken from the order of the previous
// depth, is what narrows the window for the rest.
bool AlphaBeta::iterate(const Turn& root, std::vector<RootMove>& moves, int depth, int* searched) {
    int alpha = -kInfinity;
    std::size_t done = 0;
    std::vector<Choice> bestLine;
    for (; done < moves.size(); ++done) {
        RootMove& move = moves[done];
        int value = 0;
        if (move.choice.pass() && root.passes > 0) {
            value = endValue(root.mine, root.theirs, 1);
            lines_[1].clear();
        } else {
            if (!move.choice.pass()) {
                refusals_.refuse(words_.refusedBy(move.choice.word));
            }
            value = -negamax(after(root, move.choice), depth - 1, -kInfinity, -alpha, 1);
            if (!move.choice.pass()) {
                refusals_.allow(words_.refusedBy(move.choice.word));
            }
        }
        // The interrupted move keeps its earlier value and is not counted as done.
        if (stopped_) {
            break;
        }
        move.value = value;
        if (value > alpha) {
            alpha = value;
            bestLine = lines_[1];
        }
    }
    // A move searched this time that fails low has a bound for its value, which still orders it
    // below the best.
    std::stable_sort(moves.begin(), moves.begin() + static_cast<std::ptrdiff_t>(done),
                     [](const RootMove& a, const RootMove& b) { return a.value > b.value; });
    // With nothing searched the old line still fits the unchanged order. Otherwise bestLine
    // belongs to the front move: later moves with an equal value stay behind it in the stable
    // sort.
    if (done > 0) {
        line_ = bestLine;
    }
    if (searched != nullptr) {
        *searched = static_cast<int>(done);
    }
    return done == moves.size();
}

}  // namespace vellicor::engine
