/*
 * Searches a two-sided tile game by negamax with alpha-beta cuts, a table of earlier results and a
 * node budget. rootMoves builds and roughly orders the first moves; iterate then searches that
 * list to one depth per call and leaves it sorted, so passing it back for a deeper call tries the
 * best moves first. Below the root, negamax, children and after recurse over buffers held per ply.
 * Refusals are shared along the whole line, so each move's refusal is taken back once its subtree
 * returns. Running out of budget sets stopped_, and every level then drops its unfinished value.
 */
#include "alpha_beta.h"

#include <algorithm>
#include <limits>

#include "evaluation.h"

namespace vellicor::engine {

namespace {

constexpr int kInfinity = std::numeric_limits<int>::max() / 2;
constexpr int kMostPlies = 128;
// How many moves a node weighs: many at the root, fewer deeper in the tree, where a node's
// children cost an end check each. Set by matches at a fixed node budget: these widths scored
// 72.5 % against twice them and 55 % against half (a narrower search sees deeper).
constexpr std::size_t kWidestAtRoot = 300;
constexpr std::size_t kWidthOneFromLeaves = 100;
constexpr std::size_t kWidthTwoFromLeaves = 30;
constexpr std::size_t kWidthDeeper = 12;
// Positions are added to the shared count this many at a time.
constexpr std::uint64_t kNodesBetweenChecks = 64;

// Both multipliers are odd and each shift-xor can be undone, so different inputs give different
// outputs. An input of 0 gives 0, which is why key adds a constant to each mask first.
std::uint64_t mix(std::uint64_t x) {
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    return x ^ (x >> 31);
}

// Won and lost ends are valued by their distance from the root; the table keeps them by their
// distance from the position, which is the same wherever the position is met.
int toTable(int value, int ply) {
    // With c for kPlyCost, a win valued kWin - 5c + margin at ply 2 is stored as kWin - 3c +
    // margin; read back at ply 6 it becomes kWin - 9c + margin, still three plies away from the
    // position.
    const int shift = kPlyCost * ply;
    return value > kDecided ? value + shift : value < -kDecided ? value - shift : value;
}
int fromTable(int value, int ply) {
    const int shift = kPlyCost * ply;
    return value > kDecided ? value - shift : value < -kDecided ? value + shift : value;
}

}  // namespace

// The sides swap, since the result is seen by the other player: the mover's tiles, with those just
// taken, become theirs. A word resets the count of passes.
Turn after(const Turn& turn, const Choice& choice) {
    if (choice.pass()) {
        return {turn.theirs, turn.mine, turn.passes + 1};
    }
    return {turn.theirs & ~choice.taken, turn.mine | choice.taken, 0};
}

AlphaBeta::AlphaBeta(const BoardWords& words, const EngineSettings& settings,
                     TranspositionTable& table, SearchClock& clock)
    : words_(words),
      weights_(settings.weights),
      breadth_(std::max(1, settings.breadth)),
      table_(table),
      clock_(clock),
      moves_(words),
      refusals_(words),
      choices_(kMostPlies),
      lines_(kMostPlies + 1) {}

// Shifting one mask keeps the two sides from being interchangeable. Passes count only as none or
// some, because a pass after any pass ends the game. The refusals belong in the key because the
// same tiles with other words refused offer other moves.
std::uint64_t AlphaBeta::key(const Turn& turn) const {
    return mix(turn.mine + 0x9E3779B97F4A7C15u) ^ mix((std::uint64_t{turn.theirs} << 1) + 77) ^
           (turn.passes != 0 ? 0x5851F42D4C957F2Du : 0) ^ refusals_.hash();
}

// Breadth is a percentage: at depth 3, a breadth of 50 gives 12 * 50 / 100 = 6 words, and a
// breadth of 10 gives 1, raised to 2.
std::size_t AlphaBeta::widthAt(int depth) const {
    const std::size_t width = depth <= 0   ? kWidestAtRoot
                              : depth <= 1 ? kWidthOneFromLeaves
                              : depth == 2 ? kWidthTwoFromLeaves
                                           : kWidthDeeper;
    return std::max<std::size_t>(2, width * static_cast<std::size_t>(breadth_) / 100);
}

// Once true it stays true for this object, so the whole recursion unwinds. Positions reach the
// shared clock in batches, but the clock is asked on every call.
bool AlphaBeta::expired(std::uint64_t positions) {
    if (stopped_) {
        return true;
    }
    unreported_ += positions;
    if (unreported_ >= kNodesBetweenChecks) {
        clock_.count(unreported_);
        unreported_ = 0;
    }
    stopped_ = clock_.expired();
    return stopped_;
}

void AlphaBeta::children(const Turn& turn, int ply, std::size_t width, std::vector<Choice>& out,
                         std::uint32_t first, const Ending* ending) {
    moves_.generate(turn.mine, turn.theirs, refusals_, width, weights_, ply, options_, values_,
                    ending);
    out.clear();
    // One past the last index out will have once the pass is added, so it means not found. A first
    // of 0 matches nothing, as every code has bit 25 or 26 set.
    std::size_t firstAt = options_.size() + 1;
    for (std::size_t i = 0; i < options_.size(); ++i) {
        const Choice choice{options_[i].taken, options_[i].word};
        if (choice.code() == first) {
            firstAt = i;
        }
        out.push_back(choice);
    }
    out.push_back(Choice{});  // the pass
    if (Choice{}.code() == first) {
        firstAt = out.size() - 1;
    }
    // Only the table's move jumps the queue; the others keep their order. With firstAt 2, A B C
    // pass becomes C A B pass.
    if (firstAt < out.size()) {
        std::rotate(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(firstAt),
                    out.begin() + static_cast<std::ptrdiff_t>(firstAt) + 1);
    }
}

// The value of choice one ply deep, for the side making it.
static int valueOfChoice(const Turn& turn, const Choice& choice, int ply, const Weights& weights) {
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

std::vector<AlphaBeta::RootMove> AlphaBeta::rootMoves(const Turn& root) {
    std::vector<Choice> choices;
    const Ending ending = moves_.bestEnding(root.mine, root.theirs, refusals_);
    children(root, 0, widthAt(0), choices, 0, &ending);
    clock_.count(moves_.valued());
    std::vector<RootMove> moves;
    for (const Choice& choice : choices) {
        moves.push_back({choice, valueOfChoice(root, choice, 0, weights_)});
    }
    std::stable_sort(moves.begin(), moves.end(),
                     [](const RootMove& a, const RootMove& b) { return a.value > b.value; });
    return moves;
}

// The value is for the side to move and may lie outside the window from alpha to beta. The 0
// returned after stopping is no value: callers must test stopped_ before using it.
int AlphaBeta::negamax(const Turn& turn, int depth, int alpha, int beta, int ply) {
    auto& line = lines_[static_cast<std::size_t>(ply)];
    line.clear();
    if (expired()) {
        return 0;
    }
    if ((turn.mine | turn.theirs) == kAllTiles) {
        return endValue(turn.mine, turn.theirs, ply);
    }
    // The side to move that can end the game ahead does: nothing is sooner.
    const Ending ending = moves_.bestEnding(turn.mine, turn.theirs, refusals_, true);
    if (ending.wins()) {
        line.assign(1, Choice{ending.move.taken, ending.move.word});
        return kWin - kPlyCost * (ply + 1) + ending.margin;
    }
    // The previous player passed, so a pass now ends the game with the side to move ahead on
    // tiles.
    if (turn.passes > 0 && tileCount(turn.mine) > tileCount(turn.theirs)) {
        line.assign(1, Choice{});
        return endValue(turn.mine, turn.theirs, ply + 1);
    }
    // The ply limit keeps the per-ply buffers in range: the deepest node that expands is at ply
    // 126 and uses lines_[127].
    if (depth <= 0 || ply >= kMostPlies - 1) {
        return horizonValue(turn.mine, turn.theirs, weights_);
    }
    const std::uint64_t k = key(turn);
    std::uint32_t first = 0;
    if (const auto entry = table_.find(k)) {
        first = entry->move;
        const int value = fromTable(entry->value, ply);
        // A shallower entry still supplies the move to try first. A bound settles the node only if
        // it falls outside the window on its own side; line then stays empty.
        if (entry->depth >= depth &&
            (entry->bound == Bound::Exact || (entry->bound == Bound::Lower && value >= beta) ||
             (entry->bound == Bound::Upper && value <= alpha))) {
            return value;
        }
    }
    const int alphaBefore = alpha;
    int bestValue = -kInfinity;
    Choice best;
    std::vector<Choice>& choices = choices_[static_cast<std::size_t>(ply)];
    children(turn, ply, widthAt(depth), choices, first);
    if (expired(moves_.valued())) {
        return 0;
    }
    const auto& below = lines_[static_cast<std::size_t>(ply + 1)];
    for (const Choice& choice : choices) {
        int value = 0;
        if (choice.pass() && turn.passes > 0) {
            value = endValue(turn.mine, turn.theirs, ply + 1);
            // No call below cleared this buffer, so it would still hold the line of an earlier
            // sibling.
            lines_[static_cast<std::size_t>(ply + 1)].clear();
        } else {
            if (!choice.pass()) {
                refusals_.refuse(words_.refusedBy(choice.word));
            }
            // The child sees the window negated and swapped: alpha 10 and beta 30 become -30 and
            // -10.
            value = -negamax(after(turn, choice), depth - 1, -beta, -alpha, ply + 1);
            if (!choice.pass()) {
                // This must run before the stop test below, so that an aborted search also leaves
                // the refusals as it found them, and with them the keys.
                refusals_.allow(words_.refusedBy(choice.word));
            }
        }
        if (stopped_) {
            return 0;
        }
        if (value > bestValue) {
            bestValue = value;
            best = choice;
            line.assign(1, choice);
            line.insert(line.end(), below.begin(), below.end());
            alpha = std::max(alpha, value);
            if (alpha >= beta) {
                break;
            }
        }
    }
    TableEntry entry;
    entry.value = toTable(bestValue, ply);
    entry.depth = depth;
    entry.move = best.code();
    // Compared with alpha as it was on entry, since the loop raises it. A value at or above beta
    // came from a cut, so untried moves might be better still.
    entry.bound = bestValue <= alphaBefore ? Bound::Upper
                  : bestValue >= beta      ? Bound::Lower
                                           : Bound::Exact;
    table_.store(k, entry);
    return bestValue;
}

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
            // Beta stays open at the root, so no move is cut off here; later moves only have to
            // prove they beat the best so far.
            value = -negamax(after(root, move.choice), depth - 1, -kInfinity, -alpha, 1);
            if (!move.choice.pass()) {
                refusals_.allow(words_.refusedBy(move.choice.word));
            }
        }
        if (stopped_) {
            // Leaves before the value is written, so the interrupted move keeps its earlier value
            // and is not counted in done.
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
    // If not even the first move was finished, the line from the previous call is kept.
    if (done > 0) {
        line_ = bestLine;
    }
    if (searched != nullptr) {
        *searched = static_cast<int>(done);
    }
    return done == moves.size();
}

}  // namespace vellicor::engine
