#include "vellicor/engine/engine.h"

#include <cmath>
#include <system_error>
#include <thread>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "alpha_beta.h"
#include "endgame.h"
#include "evaluation.h"
#include "proof.h"
#include "search_clock.h"
#include "search_moves.h"
#include "transposition_table.h"
#include "tree_search.h"

namespace vellicor::engine {

namespace {

constexpr int kMostDepth = 40;
constexpr int kMostProofPlies = 40;
// Near the end, results within so many plies are proven shortest first; longer ones by the exact
// solver.
constexpr int kShortProofPlies = 4;
constexpr int kTableBits = 20;  // 16 MB
// The share of the budget that proofs may take: most near the end, where the exact result is
// within reach and worth more than any deeper look, none on an open board, where a forced end is
// rare and every node costs most.
constexpr double kProofShare = 0.1;
constexpr double kEndProofShare = 0.8;
constexpr int kFewUnclaimed = 6;
constexpr int kSomeUnclaimed = 12;
constexpr double kSearchShare = 0.95;
// A search with no budget, which only a stop ends, still deepens: its proofs end here.
constexpr std::uint64_t kUnboundedProofNodes = 4'000'000;

// A value of the search in tiles: a won end is 100 and the margin more.
double inTiles(int value) {
    if (value > kDecided) {
        return 100.0 + endMargin(value);
    }
    if (value < -kDecided) {
        return -100.0 + endMargin(value);
    }
    // Undecided values are in hundredths of a tile: 250 is 2.5.
    return value / 100.0;
}

// Turns search choices into moves of the board's own sides, with every word that makes each.
class Describer {
  public:
    Describer(const BoardWords& words, Side side)
        : words_(words), side_(side), refusals_(words), generator_(words) {}

    std::vector<EngineMove> describe(const Turn& from, const std::vector<Choice>& choices) {
        std::vector<EngineMove> moves;
        Turn turn = from;
        Side side = side_;
        for (const Choice& choice : choices) {
            EngineMove move;
            move.side = side;
            move.pass = choice.pass();
            if (!choice.pass()) {
                move.taken = choice.taken;
                move.word = words_.text(choice.word);
                move.used = generator_.usedTiles(choice.word, choice.taken, turn.mine, turn.theirs);
                // Every word of the move to play; further down the line its own word only, as
                // listing them costs a generation of every way of every word.
                if (moves.empty()) {
                    generator_.generate(turn.mine, turn.theirs, refusals_, options_, &wordsOf_,
                                        Ways::Every);
                } else {
                    options_.clear();
                }
                for (std::size_t i = 0; i < options_.size(); ++i) {
                    if (options_[i].taken == choice.taken) {
                        for (const int word : wordsOf_[i]) {
                            move.words.push_back(words_.text(word));
                        }
                    }
                }
                if (move.words.empty()) {
                    move.words.push_back(move.word);
                }
                refusals_.refuse(words_.refusedBy(choice.word));
            }
            const Turn next = after(turn, choice);
            // next is seen from the other side: its theirs is the mover's.
            move.after = side == Side::Player ? Position{next.theirs, next.mine}
                                              : Position{next.mine, next.theirs};
            moves.push_back(std::move(move));
            if (choice.pass() && turn.passes > 0) {
                break;  // the game is over
            }
            turn = next;
            side = otherSide(side);
        }
        return moves;
    }

  private:
    const BoardWords& words_;
    Side side_;
    Refusals refusals_;
    MoveGenerator generator_;
    std::vector<MoveOption> options_;
    std::vector<std::vector<int>> wordsOf_;
};

struct Proof {
    Verdict verdict = Verdict::None;
    int plies = 0;
    std::vector<Choice> line;  // for a win or a draw: the prover's moves and replies
};

// The result proven within plies, if any: a win, a loss, or a draw where each side is proven to
// reach at least equal tiles. plies -1: the budget ran out first.
Proof proveWithin(ProofSearch& search, const Turn& root, int plies) {
    using Goal = ProofSearch::Goal;
    using Answer = ProofSearch::Answer;
    const Proof outOfBudget{Verdict::None, -1, {}};
    const Answer win = search.prove(root, true, plies, Goal::Win);
    if (win == Answer::OutOfBudget) {
        return outOfBudget;
    }
    if (win == Answer::Proven) {
        Proof proof{Verdict::Win, plies, search.line(root, plies, Goal::Win)};
        if (proof.line.empty()) {
            proof.line.push_back(search.firstMove());
        }
        return proof;
    }
    const Answer loss = search.prove(root, false, plies, Goal::Win);
    if (loss == Answer::OutOfBudget) {
        return outOfBudget;
    }
    if (loss == Answer::Proven) {
        return {Verdict::Loss, plies, {}};
    }
    // A draw ends with two passes: the first needs a ply, the second another.
    if (plies < 2) {
        return {};
    }
    const Answer holds = search.prove(root, true, plies, Goal::Draw);
    if (holds != Answer::Proven) {
        return holds == Answer::OutOfBudget ? outOfBudget : Proof{};
    }
    const Choice drawing = search.firstMove();
    const Answer denies = search.prove(root, false, plies, Goal::Draw);
    if (denies != Answer::Proven) {
        return denies == Answer::OutOfBudget ? outOfBudget : Proof{};
    }
    Proof proof{Verdict::Draw, plies, search.line(root, plies, Goal::Draw)};
    if (proof.line.empty()) {
        proof.line.push_back(drawing);
    }
    return proof;
}

// A win, a loss or a draw within clock's budget, proven at 1, 2, ... mostPlies plies.
Proof deepenProof(const BoardWords& words, const Turn& root, SearchClock& clock, int mostPlies,
                  const std::function<void(const Proof&)>& progress) {
    ProofSearch search(words, clock);
    Proof proof;
    for (int plies = 1; plies <= mostPlies && proof.verdict == Verdict::None; ++plies) {
        proof = proveWithin(search, root, plies);
        if (proof.plies < 0) {
            return {};  // out of budget
        }
        progress(proof);
    }
    return proof;
}

Proof prove(const BoardWords& words, const Turn& root, SearchClock& clock, double depthFirstShare,
            const std::function<void(const Proof&)>& progress) {
    // A win at once needs no search: the best ending, or a pass that ends the game ahead.
    SearchMoves moves(words);
    const Ending ending = moves.bestEnding(root.mine, root.theirs, Refusals(words));
    clock.count(1);  // the root, valued by its end check
    if (ending.wins()) {
        return {Verdict::Win, 1, {Choice{ending.move.taken, ending.move.word}}};
    }
    if (root.passes > 0 && tileCount(root.mine) > tileCount(root.theirs)) {
        return {Verdict::Win, 1, {Choice{}}};
    }
    const int unclaimed = tileCount(kAllTiles & ~(root.mine | root.theirs));
    if (unclaimed > kSomeUnclaimed) {
        return {};  // a forced end is out of reach, and each node would list every way of every
                    // word
    }
    SearchClock part(clock, unclaimed <= kFewUnclaimed ? kEndProofShare : kProofShare,
                     kUnboundedProofNodes);
    Proof proof = deepenProof(words, root, part, kShortProofPlies, progress);
    // Longer results are searched to the end of every line.
    if (proof.verdict == Verdict::None && !part.expired()) {
        EndgameSolver solver(words, part, depthFirstShare);
        EndgameSolver::Solution solution = solver.solve(root);
        proof = {solution.verdict, solution.plies, std::move(solution.line)};
    }
    clock.count(part.nodes());
    return proof;
}

// A move that ends the game without the mover ahead, or after which the other side can end it
// ahead at once. refusals: the root's, with choice's word refused.
bool blunders(const Turn& root, const Choice& choice, const Refusals& refusals,
              SearchMoves& moves) {
    const Turn next = after(root, choice);
    if (choice.pass() && root.passes > 0) {
        return tileCount(root.mine) <= tileCount(root.theirs);
    }
    if ((next.mine | next.theirs) == kAllTiles) {
        return tileCount(next.theirs) <= tileCount(next.mine);
    }
    if (next.passes > 0 && tileCount(next.mine) > tileCount(next.theirs)) {
        return true;  // the other side's pass ends it ahead
    }
    return moves.bestEnding(next.mine, next.theirs, refusals).wins();
}

// The search's choice, or where it blunders, the best-ordered root move that does not, played by
// whichever of its words does not (a word refuses the other side's words that are its prefixes).
// Where none of the searched moves avoids it, every way of every word, on a board narrow enough
// to list them and while the budget lasts.
Choice guarded(const BoardWords& words, const Turn& root,
               const std::vector<AlphaBeta::RootMove>& moves, const SearchClock& clock) {
    constexpr int kMostChecked = 400;
    SearchMoves check(words);
    Refusals refusals(words);
    const auto safe = [&](const Choice& choice) {
        if (!choice.pass()) {
            refusals.refuse(words.refusedBy(choice.word));
        }
        const bool blunder = blunders(root, choice, refusals, check);
        if (!choice.pass()) {
            refusals.allow(words.refusedBy(choice.word));
        }
        return !blunder;
    };
    int checked = 0;
    for (const AlphaBeta::RootMove& move : moves) {
        if (move.choice.pass()) {
            if (safe(move.choice)) {
                return move.choice;
            }
            continue;
        }
        // The words of one spelling take the same tiles; they differ in what they refuse.
        const Spelling& spelling =
            words.spellings()[static_cast<std::size_t>(words.spellingOf(move.choice.word))];
        std::vector<int> candidates{move.choice.word};
        for (const int word : spelling.words) {
            if (word != move.choice.word && !refusals.refused(word)) {
                candidates.push_back(word);
            }
        }
        for (const int word : candidates) {
            const Choice choice{move.choice.taken, word};
            if (safe(choice)) {
                return choice;
            }
            if (++checked >= kMostChecked) {
                return moves.front().choice;
            }
        }
    }
    if (clock.overTime()) {
        return moves.front().choice;
    }
    MoveGenerator generator(words);
    std::vector<MoveOption> options;
    std::vector<std::vector<int>> wordsOf;
    generator.generate(root.mine, root.theirs, refusals, options, &wordsOf, Ways::Every);
    if (generator.truncated()) {
        return moves.front().choice;
    }
    for (std::size_t i = 0; i < options.size() && !clock.overTime(); ++i) {
        for (const int word : wordsOf[i]) {
            const Choice choice{options[i].taken, word};
            if (safe(choice)) {
                return choice;
            }
        }
    }
    return moves.front().choice;
}

// depth is the last one finished, while moves and line may already hold results from a deeper one
// that was cut short.
struct Deepening {
    std::vector<AlphaBeta::RootMove> moves;
    std::vector<Choice> line;  // after the first move
    int depth = 0;
};

// Lazy SMP: helpers search the same root into the shared table, a ply ahead of one another.
void help(const BoardWords& words, const EngineSettings& settings, TranspositionTable& table,
          SearchClock& clock, const Turn& root, int helper) {
    if (settings.yieldCores)
        yieldCoresFromThisThread();
    AlphaBeta search(words, settings, table, clock);
    std::vector<AlphaBeta::RootMove> moves = search.rootMoves(root);
    for (int depth = 2 + helper % 2; depth <= kMostDepth && !clock.expired(); ++depth) {
        search.iterate(root, moves, depth, nullptr);
    }
}

Deepening deepen(const BoardWords& words, const EngineSettings& settings, SearchClock& clock,
                 const Turn& root, const std::function<void(const Deepening&)>& progress) {
    TranspositionTable table(kTableBits);
    std::vector<std::thread> helpers;
    for (int helper = 1; helper < settings.threads; ++helper) {
        // A helper the system will not start (its threads or memory used up): the search goes on
        // with those that run.
        try {
            helpers.emplace_back(help, std::cref(words), std::cref(settings), std::ref(table),
                                 std::ref(clock), std::cref(root), helper);
        } catch (const std::system_error&) {
            break;
        }
    }
    AlphaBeta search(words, settings, table, clock);
    Deepening result;
    result.moves = search.rootMoves(root);
    result.depth = 1;
    progress(result);
    for (int depth = 2; depth <= kMostDepth && result.moves.size() > 1 && !clock.expired();
         ++depth) {
        int searched = 0;
        const bool finished = search.iterate(root, result.moves, depth, &searched);
        if (searched > 0) {
            result.line = search.line();
        }
        if (!finished) {
            break;
        }
        result.depth = depth;
        progress(result);
    }
    clock.halt();
    for (std::thread& helper : helpers) {
        helper.join();
    }
    return result;
}

}  // namespace

void yieldCoresFromThisThread() {
#if defined(__linux__)
    // On Linux a thread's nice value is its own: the rest of the program keeps its priority.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
#endif
}

EngineResult search(const BoardWords& words, const Position& position, Side side, int passes,
                    const EngineSettings& settings, const std::atomic<bool>* stop,
                    const Progress& progress) {
    // What follows the search (the no-blunder check, the words of the move) takes little, but
    // on a busy machine it waits for a core too: the search leaves it a share of the time.
    SearchClock clock(settings.seconds * kSearchShare, settings.nodes, stop);
    const Turn root = side == Side::Player ? Turn{position.player, position.opponent, passes}
                                           : Turn{position.opponent, position.player, passes};
    Describer describer(words, side);
    EngineResult result;
    const auto finish = [&](EngineResult& r) {
        r.nodes = clock.nodes();
        r.seconds = clock.elapsed();
        if (!r.line.empty() && !r.line.front().pass) {
            r.move = r.line.front();
        } else {
            r.move.reset();
        }
    };
    const auto report = [&](EngineResult r) {
        if (progress) {
            finish(r);
            progress(r);
        }
    };
    if ((root.mine | root.theirs) == kAllTiles) {
        finish(result);
        return result;  // the game is over: nothing to play
    }

    const Proof proof =
        prove(words, root, clock, settings.depthFirstShare, [&](const Proof&) { report(result); });
    result.verdict = proof.verdict;
    result.plies = proof.plies;
    if (proof.verdict == Verdict::Win || proof.verdict == Verdict::Draw) {
        result.line = describer.describe(root, proof.line);
        const EngineMove& last = result.line.back();
        const TileMask mine = last.after.of(side);
        const TileMask theirs = last.after.of(otherSide(side));
        result.evaluation =
            proof.verdict == Verdict::Win ? 100.0 + tileCount(mine) - tileCount(theirs) : 0.0;
        result.depth = proof.plies;
        finish(result);
        report(result);
        return result;
    }

    const auto looked = [&](const Deepening& d) {
        if (!progress) {
            return;
        }
        EngineResult r = result;
        std::vector<Choice> line{d.moves.front().choice};
        line.insert(line.end(), d.line.begin(), d.line.end());
        Describer fresh(words, side);
        r.line = fresh.describe(root, line);
        r.evaluation = inTiles(d.moves.front().value);
        r.depth = d.depth;
        report(r);
    };
    Deepening deepened;
    if (settings.method == Method::TreeSearch) {
        TreeSearch tree(words, settings, clock);
        TreeSearch::Outcome grown = tree.run(root);
        deepened.moves = std::move(grown.moves);
        deepened.line = std::move(grown.line);
        deepened.depth = grown.depth;
        looked(deepened);
    } else {
        deepened = deepen(words, settings, clock, root, looked);
    }
    const Choice chosen = guarded(words, root, deepened.moves, clock);
    std::vector<Choice> line{chosen};
    if (chosen.code() == deepened.moves.front().choice.code() &&
        chosen.word == deepened.moves.front().choice.word) {
        line.insert(line.end(), deepened.line.begin(), deepened.line.end());
    }
    result.line = describer.describe(root, line);
    result.evaluation = inTiles(deepened.moves.front().value);
    for (const AlphaBeta::RootMove& move : deepened.moves) {
        if (move.choice.code() == chosen.code()) {
            result.evaluation = inTiles(move.value);
            break;
        }
    }
    result.depth = deepened.depth;
    finish(result);
    return result;
}

EngineResult proveOnly(const BoardWords& words, const Position& position, Side side, int passes,
                       const EngineSettings& settings, const std::atomic<bool>* stop) {
    SearchClock clock(settings.seconds, settings.nodes, stop);
    const Turn root = side == Side::Player ? Turn{position.player, position.opponent, passes}
                                           : Turn{position.opponent, position.player, passes};
    EngineResult result;
    if ((root.mine | root.theirs) != kAllTiles) {
        // Each depth reported is one searched in full without a verdict.
        const Proof proof = deepenProof(words, root, clock, kMostProofPlies,
                                        [&result](const Proof&) { ++result.depth; });
        result.verdict = proof.verdict;
        result.plies = proof.plies;
        if (proof.verdict != Verdict::None) {
            result.depth = proof.plies;
        }
        result.line = Describer(words, side).describe(root, proof.line);
        if (!result.line.empty() && !result.line.front().pass) {
            result.move = result.line.front();
        }
    }
    result.nodes = clock.nodes();
    result.seconds = clock.elapsed();
    return result;
}

}  // namespace vellicor::engine
