#include "endgame.h"

#include <algorithm>
#include <optional>

#include "proof.h"

namespace vellicor::engine {

namespace {

// Lines deeper than this are left unsolved: each ply keeps its list of moves.
constexpr int kMostPlies = 200;
constexpr int kTableBits = 20;  // 16 MB
// A draw's line stops here if the game has not ended by then.
constexpr int kLongestDrawLine = 24;
// The time is looked at once in this many positions: reading the clock costs more than most
// positions' end checks.
constexpr std::uint32_t kPositionsPerLook = 64;
// A settled number's other side, and the most any sum reaches unsettled.
constexpr std::uint32_t kInfinite = 1u << 30;
constexpr std::uint32_t kMostUnsettled = kInfinite - 1;

std::uint64_t mix(std::uint64_t x) {
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    return x ^ (x >> 31);
}

bool ahead(TileMask mine, TileMask theirs) {
    return tileCount(mine) > tileCount(theirs);
}

std::uint32_t capped(std::uint64_t n) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(n, kMostUnsettled));
}

// A child's limit a little above the second best's number, not just one above it: a search
// that returns as soon as the best child is no longer best comes back to it over and over on a
// wide node.
std::uint32_t justAbove(std::uint32_t second) {
    return capped(std::uint64_t{second} + second / 4 + 1);
}

}  // namespace

EndgameSolver::EndgameSolver(const BoardWords& words, SearchClock& clock, double depthFirstShare)
    : words_(words),
      clock_(&clock),
      depthFirstShare_(depthFirstShare),
      generator_(words),
      ends_(words),
      refusals_(words),
      table_(std::size_t{1} << kTableBits),
      moves_(kMostPlies),
      numbers_(kMostPlies) {}

std::uint64_t EndgameSolver::key(const Turn& turn, bool proverMoves) const {
    const std::uint64_t k = mix(turn.mine + 0x9E3779B97F4A7C15u) ^
                            mix((std::uint64_t{turn.theirs} << 2) + 3) ^
                            (turn.passes != 0 ? 0x5851F42D4C957F2Du : 0) ^
                            (proverMoves ? 0x2545F4914F6CDD1Du : 0) ^ mix(refusals_.hash() + 11);
    return k == 0 ? 1 : k;  // 0 marks an empty slot
}

std::optional<EndgameSolver::Numbers> EndgameSolver::find(std::uint64_t key) const {
    const Entry& slot = table_[key & (table_.size() - 1)];
    if (slot.key != key) {
        return std::nullopt;
    }
    // A proven entry's disproof is infinite: its place holds the plies.
    return slot.proof == 0 ? Numbers{0, kInfinite, static_cast<std::int16_t>(slot.disproof)}
                           : Numbers{slot.proof, slot.disproof, -1};
}

void EndgameSolver::store(std::uint64_t key, const Numbers& numbers) {
    Entry& slot = table_[key & (table_.size() - 1)];
    slot = {key, numbers.proof,
            numbers.proven() ? static_cast<std::uint32_t>(numbers.plies) : numbers.disproof};
}

EndgameSolver::Numbers EndgameSolver::knownAfter(const Turn& turn, const Choice& choice,
                                                 bool proverMoves) {
    // A second pass ends the game: the callers weigh that end, the table never holds it.
    if (choice.pass() && turn.passes > 0) {
        return {};
    }
    play(choice);
    const std::uint64_t k = key(after(turn, choice), proverMoves);
    takeBack(choice);
    return find(k).value_or(Numbers{});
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
    SearchClock& whole = *clock_;
    std::optional<Solution> solution;
    if (depthFirstShare_ > 0) {
        SearchClock part(whole, depthFirstShare_, 0);
        clock_ = &part;
        depthFirst_ = true;
        solution = answer(root);
        whole.count(part.nodes());
        clock_ = &whole;
    }
    if (!solution && depthFirstShare_ < 1 && !whole.expired()) {
        // What depth first settled stays in the table, for the proof numbers to build on.
        depthFirst_ = false;
        solution = answer(root);
    }
    return solution.value_or(Solution{});
}

std::optional<EndgameSolver::Solution> EndgameSolver::answer(const Turn& root) {
    try {
        const int win = wins(root, true, 0);
        if (win >= 0) {
            return Solution{Verdict::Win, win, winningLine(root, win)};
        }
        const int loss = wins(root, false, 0);
        if (loss >= 0) {
            return Solution{Verdict::Loss, loss, {}};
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
        return Solution{Verdict::Draw, static_cast<int>(line.size()), line};
    } catch (const Unsolved&) {
        // The refusals of the line abandoned are left behind: start again from the root's.
        refusals_ = Refusals(words_);
        return std::nullopt;
    }
}

int EndgameSolver::wins(const Turn& turn, bool proverMoves, int ply) {
    if (depthFirst_) {
        return depthFirst(turn, proverMoves, ply);
    }
    const Numbers numbers = search(turn, proverMoves, ply, kInfinite, kInfinite);
    return numbers.proven() ? numbers.plies : -1;
}

int EndgameSolver::depthFirst(const Turn& turn, bool proverMoves, int ply) {
    countPosition(ply);
    if (const Numbers now = atOnce(turn, proverMoves, ply); now.proven() || now.disproven()) {
        return now.proven() ? now.plies : -1;
    }
    const std::uint64_t k = key(turn, proverMoves);
    // At the root the proving move is wanted, which the table does not keep.
    if (const std::optional<Numbers> n = find(k);
        n && (n->disproven() || (n->proven() && !(ply == 0 && proverMoves)))) {
        return n->proven() ? n->plies : -1;
    }
    const int plies = proverMoves ? proverTurn(turn, ply) : otherTurn(turn, ply);
    store(k, plies >= 0 ? Numbers{0, kInfinite, static_cast<std::int16_t>(plies)}
                        : Numbers{kInfinite, 0, -1});
    return plies;
}

int EndgameSolver::proverTurn(const Turn& turn, int ply) {
    // Ahead, a pass leaves the other side to overtake: its own pass would end the game.
    movesOf(turn, ply, ahead(turn.mine, turn.theirs));
    const auto& moves = moves_[static_cast<std::size_t>(ply)];
    // A move whose position is already known won ends the question before any move is searched.
    for (const Choice& choice : moves) {
        const Numbers known = knownAfter(turn, choice, false);
        if (known.proven()) {
            if (ply == 0) {
                best_ = choice;
            }
            return known.plies + 1;
        }
    }
    for (const Choice choice : moves) {
        play(choice);
        const int plies = depthFirst(after(turn, choice), false, ply + 1);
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
        if (knownAfter(turn, choice, true).disproven()) {
            return -1;
        }
    }
    int longest = 0;
    for (const Choice choice : moves) {
        play(choice);
        const int plies = depthFirst(after(turn, choice), true, ply + 1);
        takeBack(choice);
        if (plies < 0) {
            return -1;
        }
        longest = std::max(longest, plies);
    }
    return longest + 1;
}

void EndgameSolver::countPosition(int ply) {
    clock_->count();
    if (clock_->spentButTime() || ply >= kMostPlies - 1) {
        throw Unsolved{};
    }
    if (++uncounted_ >= kPositionsPerLook) {
        uncounted_ = 0;
        if (clock_->overTime()) {
            throw Unsolved{};
        }
    }
}

EndgameSolver::Numbers EndgameSolver::atOnce(const Turn& turn, bool proverMoves, int ply) {
    const Numbers won{0, kInfinite, 0};
    const Numbers held{kInfinite, 0, -1};
    if ((turn.mine | turn.theirs) == kAllTiles) {
        const bool prover =
            proverMoves ? ahead(turn.mine, turn.theirs) : ahead(turn.theirs, turn.mine);
        return prover ? won : held;
    }
    // The ends in one ply, found by one pass over the words: the side to move that can end the
    // game ahead does, and a pass after a pass ends it as it stands.
    const Ending ending = ends_.bestEnding(turn.mine, turn.theirs, refusals_, true);
    if (proverMoves) {
        if (ending.wins() || (turn.passes > 0 && ahead(turn.mine, turn.theirs))) {
            if (ply == 0) {
                best_ = ending.wins() ? Choice{ending.move.taken, ending.move.word} : Choice{};
            }
            return {0, kInfinite, 1};
        }
    } else if (ending.wins() || (turn.passes > 0 && !ahead(turn.theirs, turn.mine))) {
        return held;
    }
    return {};
}

EndgameSolver::Numbers EndgameSolver::search(const Turn& turn, bool proverMoves, int ply,
                                             std::uint32_t proofLimit,
                                             std::uint32_t disproofLimit) {
    countPosition(ply);
    if (const Numbers now = atOnce(turn, proverMoves, ply); now.proven() || now.disproven()) {
        return now;
    }
    const std::uint64_t k = key(turn, proverMoves);
    // At the root the proving move is wanted, which the table does not keep.
    const bool wantMove = ply == 0 && proverMoves;
    if (const std::optional<Numbers> n = find(k); n && !(wantMove && n->proven())) {
        if (n->proven() || n->disproven() || n->proof >= proofLimit ||
            n->disproof >= disproofLimit) {
            return *n;
        }
    }
    // Ahead, a pass leaves the other side to overtake: its own pass would end the game. The
    // other side's strongest-looking defences first: the likeliest to refute.
    movesOf(turn, ply, proverMoves && ahead(turn.mine, turn.theirs));
    const std::vector<Choice>& moves = moves_[static_cast<std::size_t>(ply)];
    std::vector<Numbers>& children = numbers_[static_cast<std::size_t>(ply)];
    children.resize(moves.size());
    for (std::size_t i = 0; i < moves.size(); ++i) {
        children[i] = knownAfter(turn, moves[i], !proverMoves);
    }
    // The prover's turn is settled by its best move: its number to prove is the least of its
    // moves', its number to disprove grows with the moves still open. The other side's turn is
    // settled by its best defence, with proof and disproof the other way round. The moves still
    // open count as the largest of their numbers plus one for each other one (not the sum): the
    // same positions lie below many moves, and a sum counts them again for each.
    const auto forMover = [proverMoves](const Numbers& n) {
        return proverMoves ? std::pair{n.proof, n.disproof} : std::pair{n.disproof, n.proof};
    };
    Numbers numbers;
    while (true) {
        std::uint32_t least = kInfinite;  // the mover's best child's own number
        std::uint32_t second = kInfinite;
        std::size_t best = 0;
        std::uint64_t largest = 0;  // of the other number, over the children still open
        std::uint64_t open = 0;
        for (std::size_t i = 0; i < children.size(); ++i) {
            const auto [own, other] = forMover(children[i]);
            if (other > 0) {
                ++open;
                largest = std::max<std::uint64_t>(largest, other);
            }
            if (own < least) {
                second = least;
                least = own;
                best = i;
            } else if (own < second) {
                second = own;
            }
        }
        // A child settled for the mover settles the mover's turn: its other number is then
        // infinite, which no unsettled count reaches.
        const std::uint32_t all = least == 0  ? kInfinite
                                  : open == 0 ? 0
                                              : capped(largest + open - 1);
        numbers = proverMoves ? Numbers{least, all, -1} : Numbers{all, least, -1};
        if (numbers.proven() || numbers.disproven() || numbers.proof >= proofLimit ||
            numbers.disproof >= disproofLimit) {
            break;
        }
        const Numbers& chosen = children[best];
        std::uint32_t childProof = 0;
        std::uint32_t childDisproof = 0;
        if (proverMoves) {
            childProof = std::min(proofLimit, justAbove(second));
            childDisproof =
                capped(std::uint64_t{disproofLimit} - numbers.disproof + chosen.disproof);
        } else {
            childDisproof = std::min(disproofLimit, justAbove(second));
            childProof = capped(std::uint64_t{proofLimit} - numbers.proof + chosen.proof);
        }
        const Choice choice = moves[best];
        play(choice);
        children[best] =
            search(after(turn, choice), !proverMoves, ply + 1, childProof, childDisproof);
        takeBack(choice);
    }
    if (numbers.proven()) {
        // The prover's best move is its shortest win; the other side's, its longest defence.
        int plies = proverMoves ? kMostPlies : 0;
        for (std::size_t i = 0; i < children.size(); ++i) {
            const Numbers& child = children[i];
            if (!child.proven()) {
                continue;
            }
            if (proverMoves ? child.plies < plies : child.plies > plies) {
                plies = child.plies;
                if (wantMove) {
                    best_ = moves[i];
                }
            }
        }
        numbers.plies = static_cast<std::int16_t>(plies + 1);
    }
    store(k, numbers);
    return numbers;
}

void EndgameSolver::movesOf(const Turn& turn, int ply, bool passFirst) {
    generator_.generate(turn.mine, turn.theirs, refusals_, options_, &wordsOf_, Ways::Every);
    clock_->count(options_.size());  // a node's cost is its moves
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
