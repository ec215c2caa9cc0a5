#include "proof.h"

#include <algorithm>
#include <map>

#include "evaluation.h"

namespace vellicor::engine {

namespace {

// The per-ply buffers have this many slots. proveWin() caps its plies one below it, so its
// recursion stays inside them.
constexpr int kMostPlies = 64;

// Each step can be undone, so different inputs give different results. Zero stays zero, which is
// one reason key() adds constants before mixing.
std::uint64_t mix(std::uint64_t x) {
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    return x ^ (x >> 31);
}

// The words that each of words refuses (their prefixes in common).
std::vector<int> refusedByAll(const BoardWords& board, const std::vector<int>& words) {
    if (words.size() == 1) {
        const auto refused = board.refusedBy(words.front());
        return {refused.begin(), refused.end()};
    }
    // A refused word is common when its count reaches the number of words, which relies on
    // refusedBy() listing it once per word. With lists {1, 2} and {2, 3} only 2 is counted twice
    // and kept.
    std::map<int, std::size_t> times;
    for (const int word : words) {
        for (const int refused : board.refusedBy(word)) {
            ++times[refused];
        }
    }
    std::vector<int> common;
    for (const auto& [word, count] : times) {
        if (count == words.size()) {
            common.push_back(word);
        }
    }
    return common;
}

// The words that any of words refuses, once each or more.
std::vector<int> refusedByAny(const BoardWords& board, const std::vector<int>& words) {
    std::vector<int> any;
    for (const int word : words) {
        const auto refused = board.refusedBy(word);
        // Repeats are kept; the caller passes the same list to refuse() and allow(), so each
        // refusal is undone as often as it was made.
        any.insert(any.end(), refused.begin(), refused.end());
    }
    return any;
}

}  // namespace

void orderByValue(const Turn& turn, const std::vector<MoveOption>& options,
                  std::vector<int>& sorted) {
    sorted.resize(options.size());
    std::vector<int> values(options.size());
    for (std::size_t i = 0; i < options.size(); ++i) {
        sorted[i] = static_cast<int>(i);
        const TileMask mine = turn.mine | options[i].taken;
        const TileMask theirs = turn.theirs & ~options[i].taken;
        values[i] = (mine | theirs) == kAllTiles ? endValue(mine, theirs, 0)
                                                 : staticValue(mine, theirs, Weights{});
    }
    std::stable_sort(sorted.begin(), sorted.end(), [&values](int a, int b) {
        return values[static_cast<std::size_t>(a)] > values[static_cast<std::size_t>(b)];
    });
}

ProofSearch::ProofSearch(const BoardWords& words, SearchClock& clock)
    : words_(words),
      clock_(clock),
      generator_(words),
      ends_(words),
      prover_(words),
      other_(words),
      options_(kMostPlies),
      wordsOf_(kMostPlies),
      orders_(kMostPlies) {}

std::uint64_t ProofSearch::key(const Turn& turn, bool proverMoves) const {
    return mix(turn.mine + 0x9E3779B97F4A7C15u) ^ mix((std::uint64_t{turn.theirs} << 2) + 3) ^
           (turn.passes != 0 ? 0x5851F42D4C957F2Du : 0) ^ (proverMoves ? 0x2545F4914F6CDD1Du : 0) ^
           (goal_ == Goal::Draw ? 0x6A09E667F3BCC909u : 0) ^ prover_.hash() ^
           mix(other_.hash() + 11);
}

bool ProofSearch::reached(TileMask mine, TileMask theirs) const {
    return goal_ == Goal::Win ? tileCount(mine) > tileCount(theirs)
                              : tileCount(mine) >= tileCount(theirs);
}

ProofSearch::Answer ProofSearch::prove(const Turn& turn, bool proverMoves, int plies, Goal goal) {
    goal_ = goal;
    try {
        return prove(turn, proverMoves, std::min(plies, kMostPlies - 1), 0) ? Answer::Proven
                                                                            : Answer::NotProven;
    } catch (const OutOfBudget&) {
        // The refusals of the line abandoned are left behind: start again from the root's.
        prover_ = Refusals(words_);
        other_ = Refusals(words_);
        return Answer::OutOfBudget;
    }
}

bool ProofSearch::prove(const Turn& turn, bool proverMoves, int plies, int ply) {
    clock_.count();
    if (clock_.expired()) {
        throw OutOfBudget{};
    }
    if ((turn.mine | turn.theirs) == kAllTiles) {
        return proverMoves ? reached(turn.mine, turn.theirs) : reached(turn.theirs, turn.mine);
    }
    if (plies == 0) {
        return false;
    }
    if (const Quick answer = quick(turn, proverMoves, plies, ply); answer != Quick::Open) {
        return answer == Quick::Proven;
    }
    const std::uint64_t k = key(turn, proverMoves);
    if (const auto at = known_.find(k); at != known_.end()) {
        // At the root the proving move is wanted, which the table does not keep.
        if (at->second.proven <= plies && !(ply == 0 && proverMoves)) {
            return true;
        }
        if (at->second.failed >= plies) {
            return false;
        }
    }
    const bool proven = proverMoves ? proverTurn(turn, plies, ply) : otherTurn(turn, plies, ply);
    Known& known = known_[k];
    if (proven) {
        known.proven = std::min(known.proven, plies);
    } else {
        known.failed = std::max(known.failed, plies);
    }
    return proven;
}

// An end in one ply is found by one pass over the words, without listing every way of every
// word: the side to move that can end the game ahead wins at once, and a pass after a pass ends
// it as it stands. What is left of the plies can rule out the rest: after the prover's word the
// other side may pass, and the game then goes on past two plies.
ProofSearch::Quick ProofSearch::quick(const Turn& turn, bool proverMoves, int plies, int ply) {
    if (proverMoves) {
        const Ending ending = ends_.bestEnding(turn.mine, turn.theirs, prover_, true);
        if (ending.wins() || (turn.passes > 0 && reached(turn.mine, turn.theirs))) {
            if (ply == 0) {
                first_ = ending.wins() ? Choice{ending.move.taken, ending.move.word} : Choice{};
            }
            return Quick::Proven;
        }
        if (plies == 1 || (plies == 2 && turn.passes > 0)) {
            return Quick::Failed;  // only an end counts, and none reaches the goal
        }
        return Quick::Open;
    }
    if (ends_.bestEnding(turn.mine, turn.theirs, other_, true).wins() ||
        (turn.passes > 0 && !reached(turn.theirs, turn.mine))) {
        return Quick::Failed;  // the other side ends it short of the goal
    }
    if (plies == 1 && turn.passes == 0) {
        return Quick::Failed;  // the other side passes and the game goes on
    }
    return Quick::Open;
}

bool ProofSearch::proverTurn(const Turn& turn, int plies, int ply) {
    const auto passes = [&] {
        if (turn.passes == 0 && prove(after(turn, Choice{}), false, plies - 1, ply + 1)) {
            if (ply == 0) {
                first_ = Choice{};
            }
            return true;
        }
        return false;
    };
    // Ahead, a pass leaves the other side to overtake: its own pass would end the game.
    const bool passFirst = reached(turn.mine, turn.theirs);
    if (passFirst && passes()) {
        return true;
    }
    // With two plies, a word leaves the other side a pass, after which the game goes on.
    if (plies >= 3) {
        auto& options = options_[static_cast<std::size_t>(ply)];
        auto& wordsOf = wordsOf_[static_cast<std::size_t>(ply)];
        generator_.generate(turn.mine, turn.theirs, prover_, options, &wordsOf, Ways::Every);
        clock_.count(options.size());  // a node's cost is its moves
        auto& sorted = orders_[static_cast<std::size_t>(ply)];
        orderByValue(turn, options, sorted);
        for (const int i : sorted) {
            const MoveOption option =
                options_[static_cast<std::size_t>(ply)][static_cast<std::size_t>(i)];
            // Which of a move's words is played matters: each refuses others.
            const std::vector<int> candidates =
                wordsOf_[static_cast<std::size_t>(ply)][static_cast<std::size_t>(i)];
            for (const int word : candidates) {
                const Choice choice{option.taken, word};
                const auto refused = words_.refusedBy(word);
                prover_.refuse(refused);
                other_.refuse(refused);
                const bool proven = prove(after(turn, choice), false, plies - 1, ply + 1);
                prover_.allow(refused);
                other_.allow(refused);
                if (proven) {
                    if (ply == 0) {
                        first_ = choice;
                    }
                    return true;
                }
            }
        }
    }
    return !passFirst && passes();
}

bool ProofSearch::otherTurn(const Turn& turn, int plies, int ply) {
    auto& options = options_[static_cast<std::size_t>(ply)];
    auto& wordsOf = wordsOf_[static_cast<std::size_t>(ply)];
    generator_.generate(turn.mine, turn.theirs, other_, options, &wordsOf, Ways::Every);
    clock_.count(options.size());
    if (generator_.truncated()) {
        return false;  // not every defence is known
    }
    // After a pass the other side's own pass ends the game, and the quick checks found that it
    // reaches the goal.
    if (turn.passes == 0 && !prove(after(turn, Choice{}), true, plies - 1, ply + 1)) {
        return false;
    }
    // The strongest-looking defences first: the likeliest to refute.
    auto& sorted = orders_[static_cast<std::size_t>(ply)];
    orderByValue(turn, options, sorted);
    for (const int i : sorted) {
        const MoveOption option =
            options_[static_cast<std::size_t>(ply)][static_cast<std::size_t>(i)];
        const std::vector<int> words =
            wordsOf_[static_cast<std::size_t>(ply)][static_cast<std::size_t>(i)];
        const Turn child = after(turn, Choice{option.taken, option.word});
        if (!proveAfterOtherMove(child, words, plies - 1, ply + 1)) {
            return false;
        }
    }
    return true;
}

// Whether the prover reaches the goal after every word of words taking the same tiles: first all of
// them at once (the prover denied what any refuses, the other side keeping what one leaves), then,
// where that is too strict, each on its own.
bool ProofSearch::proveAfterOtherMove(const Turn& child, const std::vector<int>& words, int plies,
                                      int ply) {
    // If one word refuses {1, 2} and another {2, 3}, the prover is denied 1, 2 and 3 and the other
    // side only 2. That is at least as hard for the prover as either word alone, so one proof
    // covers both, while a failure here settles nothing yet.
    const std::vector<int> any = refusedByAny(words_, words);
    const std::vector<int> all = refusedByAll(words_, words);
    prover_.refuse(any);
    other_.refuse(all);
    const bool proven = prove(child, true, plies, ply);
    prover_.allow(any);
    other_.allow(all);
    if (proven) {
        return true;
    }
    if (words.size() == 1 || plies == 0) {
        return false;  // exact already, or no move left that a refusal could touch
    }
    for (const int word : words) {
        const auto refused = words_.refusedBy(word);
        prover_.refuse(refused);
        other_.refuse(refused);
        const bool each = prove(child, true, plies, ply);
        prover_.allow(refused);
        other_.allow(refused);
        if (!each) {
            return false;
        }
    }
    return true;
}

std::vector<Choice> ProofSearch::line(const Turn& root, int plies, Goal goal) {
    goal_ = goal;
    std::vector<Choice> moves;
    Turn turn = root;
    bool proverMoves = true;
    std::vector<MoveOption> options;
    try {
        for (int left = plies; left > 0 && (turn.mine | turn.theirs) != kAllTiles; --left) {
            Choice choice;
            if (proverMoves) {
                if (!prove(turn, true, left, 0)) {
                    break;
                }
                choice = first_;
            } else {
                if (turn.passes > 0) {
                    moves.push_back(Choice{});
                    break;  // the other side's pass ends it
                }
                generator_.generate(turn.mine, turn.theirs, other_, options, nullptr, Ways::Every);
                int best = staticValue(turn.mine, turn.theirs, Weights{});
                for (const MoveOption& option : options) {
                    const int value = staticValue(turn.mine | option.taken,
                                                  turn.theirs & ~option.taken, Weights{});
                    if (value > best) {
                        best = value;
                        choice = Choice{option.taken, option.word};
                    }
                }
            }
            moves.push_back(choice);
            if (choice.pass() && turn.passes > 0) {
                break;
            }
            if (!choice.pass()) {
                prover_.refuse(words_.refusedBy(choice.word));
                other_.refuse(words_.refusedBy(choice.word));
            }
            turn = after(turn, choice);
            proverMoves = !proverMoves;
        }
    } catch (const OutOfBudget&) {
    }
    prover_ = Refusals(words_);
    other_ = Refusals(words_);
    return moves;
}

}  // namespace vellicor::engine
