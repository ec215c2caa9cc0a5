/*
 * Plays the game on masks of 25 bits, where a tile's bit is row * 5 + column. The constructor
 * lists once the sets of tiles that spell each dictionary word, and both the move list and the
 * search for the outcome draw on that list. The sides swap after a move, so mover stands for
 * whoever plays next and a result must be turned round on the way back. forcedWin and canEndAhead
 * work on OracleState with its played words, while outcome folds those words into a mask of
 * refusals and remembers the result of each position.
 */
#include "brute_force.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace vellicor::test {

namespace {

constexpr std::uint32_t kBoard = (1u << 25) - 1;

int count(std::uint32_t tiles) {
    int n = 0;
    // Each step clears the lowest set bit, so the loop runs once per tile: 1100 becomes 1000, then
    // 0, and the count is 2.
    for (; tiles != 0; tiles &= tiles - 1) {
        ++n;
    }
    return n;
}

// A tile is protected when it and its two to four neighbours all belong to side.
bool isProtected(std::uint32_t side, int tile) {
    if ((side & (1u << tile)) == 0) {
        return false;
    }
    const int row = tile / 5;
    const int column = tile % 5;
    const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& step : steps) {
        const int r = row + step[0];
        const int c = column + step[1];
        // Neighbours off the board are skipped, not counted against the side: the corner tile 0 is
        // protected once the side holds 0, 1 and 5.
        if (r >= 0 && r < 5 && c >= 0 && c < 5 && (side & (1u << (r * 5 + c))) == 0) {
            return false;
        }
    }
    return true;
}

// The tiles of a word become the mover's, but for the waiting side's protected ones, worked out
// before the move.
void take(std::uint32_t tiles, std::uint32_t& mover, std::uint32_t& waiting) {
    // The copy keeps protection as it stood before the word. Say waiting holds 19, 23 and 24, and
    // the word covers 19 and 24: 19 falls, but 24 stays, though a test against the updated mask
    // would find it bare.
    const std::uint32_t before = waiting;
    for (int tile = 0; tile < 25; ++tile) {
        if ((tiles & (1u << tile)) != 0 && !isProtected(before, tile)) {
            mover |= 1u << tile;
            waiting &= ~(1u << tile);
        }
    }
}

bool refused(const std::string& word, const std::vector<std::string>& played) {
    return std::any_of(played.begin(), played.end(), [&word](const std::string& p) {
        // True when p begins with word: after "tens" both "tens" and "ten" are refused, while
        // after "ten" the longer "tens" is still allowed.
        return p.compare(0, word.size(), word) == 0;
    });
}

// Every set of tiles spelling word[at..], one tile per letter, none in used.
void spellings(const std::string& letters, const std::string& word, std::size_t at,
               std::uint32_t used, std::set<std::uint32_t>& out) {
    if (at == word.size()) {
        // A word with a repeated letter reaches the same tiles in several orders; the set keeps
        // them as one move.
        out.insert(used);
        return;
    }
    for (int tile = 0; tile < 25; ++tile) {
        if ((used & (1u << tile)) == 0 && letters[static_cast<std::size_t>(tile)] == word[at]) {
            spellings(letters, word, at + 1, used | (1u << tile), out);
        }
    }
}

}  // namespace

bool Oracle::over(const OracleState& state) {
    return (state.mover | state.waiting) == kBoard;
}

Oracle::Oracle(std::string letters, std::vector<std::string> dictionary)
    : letters_(std::move(letters)), dictionary_(std::move(dictionary)) {
    if (dictionary_.size() > 64) {
        throw std::invalid_argument("the oracle keeps a word's refusal in one bit of 64");
    }
    for (std::size_t word = 0; word < dictionary_.size(); ++word) {
        std::set<std::uint32_t> sets;
        spellings(letters_, dictionary_[word], 0, 0, sets);
        for (const std::uint32_t tiles : sets) {
            // The three vectors grow together, so one index serves for the move, its word's bit
            // and the words it refuses.
            spelled_.push_back({false, dictionary_[word], tiles});
            wordOf_.push_back(static_cast<int>(word));
            refuses_.push_back(refusedBy(dictionary_[word]));
        }
    }
}

std::vector<OracleMove> Oracle::moves(const OracleState& state) const {
    std::vector<OracleMove> all;
    for (const OracleMove& move : spelled_) {
        if (!refused(move.word, state.played)) {
            all.push_back(move);
        }
    }
    // The pass is there even when no word is left, so the list is never empty.
    all.push_back({true, "", 0});
    return all;
}

OracleState Oracle::after(const OracleState& state, const OracleMove& move) const {
    OracleState next;
    next.played = state.played;
    if (move.pass) {
        next.mover = state.waiting;
        next.waiting = state.mover;
        next.passes = state.passes + 1;
        return next;
    }
    std::uint32_t mover = state.mover;
    std::uint32_t waiting = state.waiting;
    take(move.tiles, mover, waiting);
    // The sides swap after the tiles are taken. passes keeps its default of 0, since a word breaks
    // a row of passes.
    next.mover = waiting;
    next.waiting = mover;
    next.played.push_back(move.word);
    return next;
}

bool Oracle::canEndAhead(const OracleState& state) const {
    const std::uint32_t unclaimed = kBoard & ~(state.mover | state.waiting);
    for (const OracleMove& move : moves(state)) {
        if (!move.pass && (move.tiles & unclaimed) != unclaimed) {
            continue;  // an unclaimed tile left: the game goes on
        }
        const OracleState next = after(state, move);
        const bool ended = over(next) || (move.pass && state.passes > 0);
        // next is seen from the other side, so the player who just moved is next.waiting.
        if (ended && count(next.waiting) > count(next.mover)) {
            return true;
        }
    }
    return false;
}

std::size_t Oracle::KeyHash::operator()(const Key& k) const {
    // A collision costs only time, as the map compares the whole Key before it takes a result.
    std::uint64_t h = k.refused * 0x9E3779B97F4A7C15u;
    h ^= (std::uint64_t{k.mover} << 32 | k.waiting) + 0x632BE59BD9B4E019u + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h ^ static_cast<std::uint64_t>(k.passes));
}

// Every word of the dictionary that is played itself or a prefix of played.
Oracle::Refused Oracle::refusedBy(const std::string& played) const {
    Refused refused = 0;
    for (std::size_t word = 0; word < dictionary_.size(); ++word) {
        if (played.compare(0, dictionary_[word].size(), dictionary_[word]) == 0) {
            refused |= Refused{1} << word;
        }
    }
    return refused;
}

int Oracle::outcome(const OracleState& state) {
    // Played words count only through what they refuse, so histories in another order or with the
    // same refusals share one Key.
    Refused refused = 0;
    for (const std::string& word : state.played) {
        refused |= refusedBy(word);
    }
    return outcome(Key{state.mover, state.waiting, state.passes, refused});
}

std::optional<int> Oracle::outcome(const OracleState& state, std::size_t positions) {
    mostPositions_ = positions;
    try {
        const int best = outcome(state);
        // The limit is lifted on both ways out, or a later call without one could throw.
        mostPositions_ = 0;
        return best;
    } catch (const TooMany&) {
        mostPositions_ = 0;
        // Emptying the map lets the next limited call count from zero, as entries kept from
        // earlier calls count too.
        outcomes_.clear();
        return std::nullopt;
    }
}

int Oracle::outcome(const Key& key) {
    if (mostPositions_ != 0 && outcomes_.size() > mostPositions_) {
        throw TooMany{};
    }
    const int difference = count(key.mover) - count(key.waiting);
    const int standing = difference > 0 ? 1 : difference < 0 ? -1 : 0;
    if ((key.mover | key.waiting) == kBoard) {
        return standing;
    }
    if (const auto found = outcomes_.find(key); found != outcomes_.end()) {
        return found->second;
    }
    // A move that ends the game ahead is tried first: nothing can be better.
    std::vector<std::size_t> allowed;
    for (std::size_t i = 0; i < spelled_.size(); ++i) {
        if ((key.refused & (Refused{1} << wordOf_[i])) != 0) {
            continue;
        }
        std::uint32_t mover = key.mover;
        std::uint32_t waiting = key.waiting;
        take(spelled_[i].tiles, mover, waiting);
        // The sides are not yet swapped here, so mover is still the player of the word.
        if ((mover | waiting) == kBoard && count(mover) > count(waiting)) {
            outcomes_.emplace(key, 1);
            return 1;
        }
        allowed.push_back(i);
    }
    // The pass: the second in a row ends the game as it stands.
    int best = key.passes > 0 ? standing
                              : -outcome(Key{key.waiting, key.mover, key.passes + 1, key.refused});
    // The loop stops at a win, since 1 is the highest result. allowed holds only indices, so each
    // move is applied again.
    for (std::size_t at = 0; at < allowed.size() && best < 1; ++at) {
        const std::size_t i = allowed[at];
        std::uint32_t mover = key.mover;
        std::uint32_t waiting = key.waiting;
        take(spelled_[i].tiles, mover, waiting);
        // The inner result belongs to the opponent, hence the minus sign: their loss, -1, is a win
        // here.
        best = std::max(best, -outcome(Key{waiting, mover, 0, key.refused | refuses_[i]}));
    }
    outcomes_.emplace(key, best);
    return best;
}

bool Oracle::forcedWin(const OracleState& state, bool proverMoves, int plies) const {
    if (over(state)) {
        const int mover = count(state.mover);
        const int waiting = count(state.waiting);
        return proverMoves ? mover > waiting : waiting > mover;
    }
    if (plies == 0) {
        // A game still open when the plies run out counts as not won.
        return false;
    }
    const std::uint32_t unclaimed = kBoard & ~(state.mover | state.waiting);
    for (const OracleMove& move : moves(state)) {
        // This shortcut is for the prover alone. The other side's word that leaves the game open
        // is an escape and must be tried.
        if (plies == 1 && proverMoves && !move.pass && (move.tiles & unclaimed) != unclaimed) {
            continue;  // the last move: only an end can win
        }
        bool wins = false;
        if (move.pass && state.passes > 0) {
            // The second pass in a row ends the game as it stands.
            const int mover = count(state.mover);
            const int waiting = count(state.waiting);
            wins = proverMoves ? mover > waiting : waiting > mover;
        } else {
            wins = forcedWin(after(state, move), !proverMoves, plies - 1);
        }
        if (proverMoves && wins) {
            return true;
        }
        if (!proverMoves && !wins) {
            return false;
        }
    }
    // No move settled it: the prover found no winning one, or the other side found no escape from
    // losing.
    return !proverMoves;
}

}  // namespace vellicor::test
