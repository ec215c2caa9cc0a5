#include "endgame.h"

#include <algorithm>

#include "proof.h"

namespace vellicor::engine {

namespace {

// Lines deeper than this are left unsolved: each ply keeps its list of moves.
constexpr int kMostPlies = 200;
constexpr int kTableBits = 20;  // 16 MB
// A draw's line stops here if the game has not ended by then.
constexpr int kLongestDrawLine = 24;

std::uint64_t mix(std::uint64_t x) {
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    return x ^ (x >> 31);
}

bool ahead(TileMask mine, TileMask theirs) {
    return tileCount(mine) > tileCount(theirs);
}

}  // namespace

EndgameSolver::EndgameSolver(const BoardWords& words, SearchClock& clock)
    : words_(words),
      clock_(clock),
      generator_(words),
      ends_(words),
      refusals_(words),
      table_(std::size_t{1} << kTableBits),
      moves_(kMostPlies) {}

std::uint64_t EndgameSolver::key(const Turn& turn, bool proverMoves) const {
    const std::uint64_t k = mix(turn.mine + 0x9E3779B97F4A7C15u) ^
                            mix((std::uint64_t{turn.theirs} << 2) + 3) ^
                            (turn.passes != 0 ? 0x5851F42D4C957F2Du : 0) ^
                            (proverMoves ? 0x2545F4914F6CDD1Du : 0) ^ mix(refusals_.hash() + 11);
    return k == 0 ? 1 : k;  // 0 marks an empty slot
}

int EndgameSolver::knownAfter(const Turn& turn, const Choice& choice, bool proverMoves) {
    // A second pass ends the game: wins() weighs that end, the table never holds it.
    if (choice.pass() && turn.passes > 0) {
        return kUnknown;
    }
    play(choice);
    const std::uint64_t k = key(after(turn, choice), proverMoves);
    takeBack(choice);
    const Entry& slot = table_[k & (table_.size() - 1)];
    return slot.key == k ? slot.plies : kUnknown;
}

void EndgameSolver::play(const Choice& choice) {
    if (!choice.pass()) {
        refusals_.refuse(words_.refusedBy(choice.word));
    }
}

void EndgameSolver::takeBack(const Choice& choice) {
    if (!choice.pass()) {
        refusals_.allow(words_.refusedBy(choice.word));
    }
}

EndgameSolver::Solution EndgameSolver::solve(const Turn& root) {
    try {
        const int win = wins(root, true, 0);
        if (win >= 0) {
            return {Verdict::Win, win, winningLine(root, win)};
        }
        const int loss = wins(root, false, 0);
        if (loss >= 0) {
            return {Verdict::Loss, loss, {}};
        }
        // Neither side can force a win, and the game ends: with best play, equal tiles.
        std::vector<Choice> line;
        std::vector<Choice> played;
        Turn turn = root;
        while (static_cast<int>(line.size()) < kLongestDrawLine) {
            const Choice choice = drawingMove(turn);
            line.push_back(choice);
            if (choice.pass() && turn.passes > 0) {
                break;  // the second pass ends it
            }
            play(choice);
            played.push_back(choice);
            turn = after(turn, choice);
        }
        for (auto at = played.rbegin(); at != played.rend(); ++at) {
            takeBack(*at);
        }
        return {Verdict::Draw, static_cast<int>(line.size()), line};
    } catch (const Unsolved&) {
        // The refusals of the line abandoned are left behind: start again from the root's.
        refusals_ = Refusals(words_);
        return {};
    }
}

int EndgameSolver::wins(const Turn& turn, bool proverMoves, int ply) {
    clock_.count();
    if (clock_.expired() || ply >= kMostPlies - 1) {
        throw Unsolved{};
    }
    if ((turn.mine | turn.theirs) == kAllTiles) {
        const bool won =
            proverMoves ? ahead(turn.mine, turn.theirs) : ahead(turn.theirs, turn.mine);
        return won ? 0 : -1;
    }
    // The ends in one ply, found by one pass over the words: the side to move that can end the
    // game ahead does, and a pass after a pass ends it as it stands.
    const Ending ending = ends_.bestEnding(turn.mine, turn.theirs, refusals_, true);
    if (proverMoves) {
        if (ending.wins() || (turn.passes > 0 && ahead(turn.mine, turn.theirs))) {
            if (ply == 0) {
                best_ = ending.wins() ? Choice{ending.move.taken, ending.move.word} : Choice{};
            }
            return 1;
        }
    } else if (ending.wins() || (turn.passes > 0 && !ahead(turn.theirs, turn.mine))) {
        return -1;
    }
    const std::uint64_t k = key(turn, proverMoves);
    Entry& slot = table_[k & (table_.size() - 1)];
    // At the root the proving move is wanted, which the table does not keep.
    if (slot.key == k && !(ply == 0 && proverMoves)) {
        return slot.plies;
    }
    const int plies = proverMoves ? proverTurn(turn, ply) : otherTurn(turn, ply);
    Entry& again = table_[k & (table_.size() - 1)];
    again = {k, static_cast<std::int16_t>(plies)};
    return plies;
}

void EndgameSolver::movesOf(const Turn& turn, int ply, bool passFirst) {
    generator_.generate(turn.mine, turn.theirs, refusals_, options_, &wordsOf_, Ways::Every);
    clock_.count(options_.size());  // a node's cost is its moves
    if (generator_.truncated()) {
        throw Unsolved{};  // not every move is known
    }
    orderByValue(turn, options_, sorted_);
    auto& moves = moves_[static_cast<std::size_t>(ply)];
    moves.clear();
    // After a pass, a second one ends the game: the callers weigh that end on its own.
    const bool passes = turn.passes == 0;
    if (passes && passFirst) {
        moves.push_back(Choice{});
    }
    for (const int i : sorted_) {
        for (const int word : wordsOf_[static_cast<std::size_t>(i)]) {
            moves.push_back({options_[static_cast<std::size_t>(i)].taken, word});
        }
    }
    if (passes && !passFirst) {
        moves.push_back(Choice{});
    }
}

int EndgameSolver::proverTurn(const Turn& turn, int ply) {
    // Ahead, a pass leaves the other side to overtake: its own pass would end the game.
    movesOf(turn, ply, ahead(turn.mine, turn.theirs));
    const auto& moves = moves_[static_cast<std::size_t>(ply)];
    // A move whose position is already known won ends the question before any move is searched.
    for (const Choice& choice : moves) {
        const int known = knownAfter(turn, choice, false);
        if (known >= 0) {
            if (ply == 0) {
                best_ = choice;
            }
            return known + 1;
        }
    }
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const Choice choice = moves[i];
        play(choice);
        const int plies = wins(after(turn, choice), false, ply + 1);
        takeBack(choice);
        if (plies >= 0) {
            if (ply == 0) {
                best_ = choice;
            }
            return plies + 1;
        }
    }
    return -1;
}

int EndgameSolver::otherTurn(const Turn& turn, int ply) {
    // The strongest-looking defences first: the likeliest to refute.
    movesOf(turn, ply, false);
    const auto& moves = moves_[static_cast<std::size_t>(ply)];
    // A defence already known to hold refutes the prover at once.
    for (const Choice& choice : moves) {
        if (knownAfter(turn, choice, true) == kNoWin) {
            return -1;
        }
    }
    int longest = 0;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const Choice choice = moves[i];
        play(choice);
        const int plies = wins(after(turn, choice), true, ply + 1);
        takeBack(choice);
        if (plies < 0) {
            return -1;
        }
        longest = std::max(longest, plies);
    }
    return longest + 1;
}

Choice EndgameSolver::drawingMove(const Turn& turn) {
    if (turn.passes > 0 && tileCount(turn.mine) == tileCount(turn.theirs)) {
        return Choice{};
    }
    movesOf(turn, 0, true);
    const std::vector<Choice> moves = moves_[0];
    for (const Choice& choice : moves) {
        play(choice);
        const bool lost = wins(after(turn, choice), true, 1) >= 0;
        takeBack(choice);
        if (!lost) {
            return choice;
        }
    }
    throw Unsolved{};  // no move keeps the draw: the solution above does not hold
}

std::vector<Choice> EndgameSolver::winningLine(const Turn& root, int plies) {
    std::vector<Choice> line;
    Turn turn = root;
    bool proverMoves = true;
    for (int left = plies; left > 0 && (turn.mine | turn.theirs) != kAllTiles; --left) {
        Choice choice;
        if (proverMoves) {
            if (wins(turn, true, 0) < 0) {
                break;
            }
            choice = best_;
        } else if (turn.passes > 0) {
            choice = Choice{};  // its pass ends the game, the prover ahead
        } else {
            // The reply that holds out longest.
            movesOf(turn, 0, false);
            const std::vector<Choice> moves = moves_[0];
            int longest = -1;
            for (const Choice& reply : moves) {
                play(reply);
                const int last = wins(after(turn, reply), true, 1);
                takeBack(reply);
                if (last > longest) {
                    longest = last;
                    choice = reply;
                }
            }
        }
        line.push_back(choice);
        if (choice.pass() && turn.passes > 0) {
            break;
        }
        play(choice);
        turn = after(turn, choice);
        proverMoves = !proverMoves;
    }
    // Take the line's refusals back, last first (a pass refuses nothing).
    for (auto at = line.rbegin(); at != line.rend(); ++at) {
        takeBack(*at);
    }
    return line;
}

}  // namespace vellicor::engine
