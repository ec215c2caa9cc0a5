/*
 * Grows a game tree round by round and ranks the root's moves from it. A round walks down from the
 * root by the best mix of mean score and prior, gives the reached node its children or reads its
 * known result, then carries the score back up, turning its sign at every ply. A node's total and
 * solved belong to the side that moved into it, so a parent reads its children's numbers directly
 * and negates them for itself. The nodes live in one vector and refer to each other by index, and
 * refusals_ holds the words of the current path, so what the descent refuses the way back must
 * allow again.
 */
#include "tree_search.h"

#include <algorithm>
#include <cmath>

#include "evaluation.h"

namespace vellicor::engine {

namespace {

// As in the alpha-beta search: many moves at the root, fewer below, where the priors rarely let
// the tail be visited at all.
constexpr std::size_t kWidestAtRoot = 300;
constexpr std::size_t kWidthBelow = 30;
// A node this deep is not grown; run values it afresh at each visit, which bounds the length of a
// path.
constexpr int kMostPlies = 120;
// The prior of a move that ends the game is worked out from a value this far from even: far
// above any margin, but not so far that the softmax gives the other moves nothing.
constexpr int kEndPriorValue = 3000;
// atanh is infinite at 1 and -1, so scores are held just inside; the largest value to come back is
// about 3.8 times scale_.
constexpr float kClampScore = 0.999F;

}  // namespace

// The floors of 1 keep the later divisions by scale_ and temperature_ away from zero. Exploration
// is set in hundredths: 150 becomes 1.5.
TreeSearch::TreeSearch(const BoardWords& words, const EngineSettings& settings, SearchClock& clock)
    : words_(words),
      weights_(settings.weights),
      clock_(clock),
      moves_(words),
      refusals_(words),
      exploration_(std::max(1, settings.tree.exploration) / 100.0),
      scale_(std::max(1, settings.tree.scale)),
      temperature_(std::max(1, settings.tree.temperature)) {}

// A value equal to scale_ scores about 0.76, and larger ones flatten out towards 1.
float TreeSearch::score(int value) const {
    return static_cast<float>(std::tanh(value / scale_));
}

int TreeSearch::valueOf(float score) const {
    const float clamped = std::clamp(score, -kClampScore, kClampScore);
    return static_cast<int>(std::lround(scale_ * std::atanh(clamped)));
}

// Returns the score for the side that moved into the node, ready to be added to its total.
// refusals_ must already hold the words on the path to it.
float TreeSearch::grow(int index, int ply) {
    // A copy, since adding children can reallocate nodes_ and leave a reference dangling.
    const Turn turn = nodes_[static_cast<std::size_t>(index)].turn;
    nodes_[static_cast<std::size_t>(index)].expanded = true;
    depth_ = std::max(depth_, ply + 1);
    const int difference = tileCount(turn.mine) - tileCount(turn.theirs);
    // Below the root a won end was found when the node was made (its children are checked
    // below); another end is rarely worth a place.
    const Ending ending =
        ply == 0 ? moves_.bestEnding(turn.mine, turn.theirs, refusals_) : Ending{};
    const std::size_t width = ply == 0 ? kWidestAtRoot : kWidthBelow;
    const Ending* withEnding = ending.exists() ? &ending : nullptr;
    moves_.generate(turn.mine, turn.theirs, refusals_, width, weights_, ply, options_, values_,
                    withEnding);
    clock_.count(moves_.valued());

    const int first = static_cast<int>(nodes_.size());
    const auto addChild = [&](const Choice& choice, int value, bool ends) {
        Node child;
        child.choice = choice;
        child.turn = after(turn, choice);
        if (ends) {
            // Only who won counts, not by how much: margins of 1 and of 9 both become
            // kEndPriorValue, and a tie becomes 0.
            const int sign = value > 0 ? 1 : value < 0 ? -1 : 0;
            child.final = true;
            child.solved = static_cast<std::int8_t>(sign);
            value = sign * kEndPriorValue;
        } else {
            // The other side, to move there, that can end the game ahead does: as in the
            // alpha-beta search, every child is checked for that when it is made, one position
            // valued each.
            const Turn& next = child.turn;
            clock_.count(1);
            // After an earlier pass, the side to move can pass again and end the game as it
            // stands, which wins when it is ahead.
            bool lost = next.passes > 0 && tileCount(next.mine) > tileCount(next.theirs);
            if (!lost && !choice.pass()) {
                // The replies must be judged with this word already played; allowing it again
                // afterwards keeps it from affecting the next sibling.
                refusals_.refuse(words_.refusedBy(choice.word));
                lost = moves_.bestEnding(next.mine, next.theirs, refusals_, true).wins();
                refusals_.allow(words_.refusedBy(choice.word));
            } else if (!lost) {
                lost = moves_.bestEnding(next.mine, next.theirs, refusals_, true).wins();
            }
            if (lost) {
                child.final = true;
                child.solved = -1;
                value = -kEndPriorValue;
            }
        }
        // The first score goes in while visits is still 0, which is why means divide by visits +
        // 1: a first score of 0.2 and backed up scores of 0.5 and -0.1 give 0.6 / 3 = 0.2.
        child.total = score(value);
        child.prior = static_cast<float>(value);  // made a prior below
        nodes_.push_back(child);
    };
    for (std::size_t i = 0; i < options_.size(); ++i) {
        const TileMask mine = turn.mine | options_[i].taken;
        const TileMask theirs = turn.theirs & ~options_[i].taken;
        const bool ends = (mine | theirs) == kAllTiles;
        addChild(Choice{options_[i].taken, options_[i].word},
                 ends ? tileCount(mine) - tileCount(theirs) : values_[i], ends);
    }
    // The pass: a second one ends the game as it stands.
    addChild(Choice{}, turn.passes > 0 ? difference : staticValue(turn.mine, turn.theirs, weights_),
             turn.passes > 0);
    // The reference is taken only now that the last child is added, as an earlier one might not
    // survive the growth of nodes_.
    Node& node = nodes_[static_cast<std::size_t>(index)];
    node.firstChild = first;
    node.children = static_cast<int>(nodes_.size()) - first;
    // Priors: a softmax of the values right after each move.
    double best = -kEndPriorValue;
    double weightSum = 0;
    for (int c = 0; c < node.children; ++c) {
        Node& child = nodes_[static_cast<std::size_t>(first + c)];
        const double value = std::clamp(static_cast<double>(child.prior), -1.0 * kEndPriorValue,
                                        1.0 * kEndPriorValue);
        best = std::max(best, value);
        // Taking off kEndPriorValue, the largest clamped value, keeps the exponent at or below
        // zero, so exp cannot overflow; the shift cancels out when the priors are divided by their
        // sum.
        child.prior = static_cast<float>(std::exp((value - kEndPriorValue) / temperature_));
        weightSum += child.prior;
    }
    for (int c = 0; c < node.children; ++c) {
        nodes_[static_cast<std::size_t>(first + c)].prior /= static_cast<float>(weightSum);
    }
    solve(node);
    // solve has already turned the result to the side that moved here, so it is returned without a
    // change of sign.
    if (node.final) {
        return node.solved;
    }
    // best is seen by the side to move at this node, the opposite of the side whose total receives
    // it.
    return -score(static_cast<int>(best));
}

int TreeSearch::select(const Node& parent) const {
    // The bonus grows with the parent's visits and shrinks with the child's own, so a neglected
    // move with a fair prior gets its turn in time.
    const double spread = exploration_ * std::sqrt(static_cast<double>(parent.visits) + 1);
    int chosen = -1;
    double chosenValue = -1e9;
    for (int c = 0; c < parent.children; ++c) {
        const Node& child = nodes_[static_cast<std::size_t>(parent.firstChild + c)];
        // The static value counts as one visit, so that a child is never valued from nothing.
        const double mean = child.final ? child.solved : child.total / (child.visits + 1.0);
        const double value = mean + spread * child.prior / (1.0 + child.visits);
        // Strictly greater, so on a tie the earlier child stays and the choice is repeatable.
        if (value > chosenValue) {
            chosenValue = value;
            chosen = parent.firstChild + c;
        }
    }
    return chosen;
}

// One won child decides the parent even while others are open; otherwise all must be final.
// Children of -1, 0 and -1 give a best of 0, a draw, while a single 1 makes the parent -1 for the
// side that moved into it. Needs at least one child, which grow ensures by adding the pass.
void TreeSearch::solve(Node& parent) {
    int best = -1;
    bool all = true;
    for (int c = 0; c < parent.children; ++c) {
        const Node& child = nodes_[static_cast<std::size_t>(parent.firstChild + c)];
        if (child.final) {
            best = std::max<int>(best, child.solved);
        } else {
            all = false;
        }
    }
    if (best == 1 || all) {
        parent.final = true;
        parent.solved = static_cast<std::int8_t>(-best);
    }
}

TreeSearch::Outcome TreeSearch::run(const Turn& root) {
    nodes_.clear();
    Node top;
    top.turn = root;
    nodes_.push_back(top);
    depth_ = 0;
    while (true) {
        path_.assign(1, 0);
        int current = 0;
        int ply = 0;
        while (true) {
            const Node& node = nodes_[static_cast<std::size_t>(current)];
            if (!node.expanded || node.final || node.children == 0) {
                break;
            }
            current = select(node);
            const Node& child = nodes_[static_cast<std::size_t>(current)];
            if (!child.choice.pass()) {
                // Keeps refusals_ in step with the path, so that grow generates only what may
                // still be played after these words.
                refusals_.refuse(words_.refusedBy(child.choice.word));
            }
            path_.push_back(current);
            ++ply;
        }
        const Node& leaf = nodes_[static_cast<std::size_t>(current)];
        float value = 0;
        if (leaf.final) {
            value = static_cast<float>(leaf.solved);
        } else if (ply >= kMostPlies) {
            // Negated because the value is for the side to move, while the backup starts with the
            // side that moved here.
            value = -score(horizonValue(leaf.turn.mine, leaf.turn.theirs, weights_));
        } else {
            value = grow(current, ply);
        }
        // Going from the leaf up lets a result climb several plies in one round, since each node
        // is solved before its parent looks at it.
        for (std::size_t i = path_.size(); i-- > 0;) {
            Node& node = nodes_[static_cast<std::size_t>(path_[i])];
            // The last node of the path is left out: it was solved in grow, was final already or
            // has no children.
            if (i + 1 < path_.size() && !node.final) {
                solve(node);
            }
            ++node.visits;
            node.total += value;
            value = -value;
            if (i > 0 && !node.choice.pass()) {
                refusals_.allow(words_.refusedBy(node.choice.word));
            }
        }
        // Asked only after a full round, so the root is grown and has moves to report even when
        // the budget is already spent.
        if (nodes_.front().final || clock_.expired()) {
            break;
        }
    }

    Outcome outcome;
    outcome.depth = depth_;
    const Node& rootNode = nodes_.front();
    std::vector<int> order;
    for (int c = 0; c < rootNode.children; ++c) {
        order.push_back(rootNode.firstChild + c);
    }
    // A won move first, a lost one last, else the most visited (ties: the better mean).
    const auto rank = [this](int index) {
        const Node& node = nodes_[static_cast<std::size_t>(index)];
        // A known draw ranks with the undecided moves, and the visits then settle its place.
        return node.final ? node.solved : 0;
    };
    const auto mean = [this](int index) {
        const Node& node = nodes_[static_cast<std::size_t>(index)];
        return node.final ? static_cast<float>(node.solved)
                          : node.total / (static_cast<float>(node.visits) + 1.0F);
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (rank(a) != rank(b)) {
            return rank(a) > rank(b);
        }
        const Node& x = nodes_[static_cast<std::size_t>(a)];
        const Node& y = nodes_[static_cast<std::size_t>(b)];
        if (x.visits != y.visits) {
            return x.visits > y.visits;
        }
        return mean(a) > mean(b);
    });
    for (const int index : order) {
        const Node& node = nodes_[static_cast<std::size_t>(index)];
        // Decided moves get one fixed value whatever the distance to the end; a draw goes through
        // valueOf and comes out as 0.
        const int value = node.final && node.solved != 0 ? node.solved * (kWin - kPlyCost * 2)
                                                         : valueOf(mean(index));
        outcome.moves.push_back({node.choice, value});
    }
    if (!order.empty()) {
        // Starts from the best root move, so the line holds only the replies after it.
        int at = order.front();
        while (true) {
            const Node& node = nodes_[static_cast<std::size_t>(at)];
            if (!node.expanded || node.children == 0) {
                break;
            }
            int next = node.firstChild;
            for (int c = 1; c < node.children; ++c) {
                const Node& child = nodes_[static_cast<std::size_t>(node.firstChild + c)];
                const Node& held = nodes_[static_cast<std::size_t>(next)];
                // A won child displaces one that is merely more visited, and once held it gives
                // way only to another won child.
                if ((child.final && child.solved == 1) ||
                    (!(held.final && held.solved == 1) && child.visits > held.visits)) {
                    next = node.firstChild + c;
                }
            }
            outcome.line.push_back(nodes_[static_cast<std::size_t>(next)].choice);
            at = next;
        }
    }
    return outcome;
}

}  // namespace vellicor::engine
