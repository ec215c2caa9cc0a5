/*
 * Plays the game on 25-bit masks, where a tile's bit is row * 5 + column. The constructor finds
 * each word's tile sets once, moves() drops the words that the played ones refuse, and after()
 * applies a move and swaps the sides. forcedWin() and canEndAhead() search on top of these two, so
 * the meaning of mover and waiting flips with each move they follow.
 */
#include "brute_force.h"

#include <algorithm>
#include <set>

namespace vellicor::test {

namespace {

constexpr std::uint32_t kBoard = (1u << 25) - 1;

int count(std::uint32_t tiles) {
    int n = 0;
    // Each round clears the lowest set bit: 10100 becomes 10000, then 0, which counts 2.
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
        // Neighbours off the board are skipped, so corner tile 0 needs only tiles 1 and 5 besides
        // itself.
        if (r >= 0 && r < 5 && c >= 0 && c < 5 && (side & (1u << (r * 5 + c))) == 0) {
            return false;
        }
    }
    return true;
}

bool refused(const std::string& word, const std::vector<std::string>& played) {
    return std::any_of(played.begin(), played.end(), [&word](const std::string& p) {
        // True when word is p or a prefix of it: after "cats", "cat" is refused, but after "cat",
        // "cats" is not, since the compared part of p is only "cat".
        return p.compare(0, word.size(), word) == 0;
    });
}

// Every set of tiles spelling word[at..], one tile per letter, none in used.
void spellings(const std::string& letters, const std::string& word, std::size_t at,
               std::uint32_t used, std::set<std::uint32_t>& out) {
    if (at == word.size()) {
        // Repeated letters reach the same tiles in several orders; the set keeps one copy of each
        // mask.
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
    : letters_(std::move(letters)) {
    for (const std::string& word : dictionary) {
        std::set<std::uint32_t> sets;
        spellings(letters_, word, 0, 0, sets);
        for (const std::uint32_t tiles : sets) {
            // Words that share a tile set stay separate moves, because each refuses different
            // words once played.
            spelled_.push_back({false, word, tiles});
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
    for (int tile = 0; tile < 25; ++tile) {
        // Protection is judged on the position before the move, not on the changing local masks,
        // so tile order has no effect. If waiting holds 0, 1 and 5 and the word uses 0 and 1, tile
        // 0 stays protected although 1 is taken.
        if ((move.tiles & (1u << tile)) != 0 && !isProtected(state.waiting, tile)) {
            mover |= 1u << tile;
            waiting &= ~(1u << tile);
        }
    }
    // The sides swap here, and passes stays at its default 0, so a word breaks a run of passes.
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
        // after() has swapped the sides, so next.waiting is the side that just moved. A tie is not
        // ahead.
        if (ended && count(next.waiting) > count(next.mover)) {
            return true;
        }
    }
    return false;
}

bool Oracle::forcedWin(const OracleState& state, bool proverMoves, int plies) const {
    if (over(state)) {
        const int mover = count(state.mover);
        const int waiting = count(state.waiting);
        return proverMoves ? mover > waiting : waiting > mover;
    }
    if (plies == 0) {
        // Running out of plies means no win was proved, not that the prover lost.
        return false;
    }
    const std::uint32_t unclaimed = kBoard & ~(state.mover | state.waiting);
    for (const OracleMove& move : moves(state)) {
        if (plies == 1 && proverMoves && !move.pass && (move.tiles & unclaimed) != unclaimed) {
            continue;  // the last move: only an end can win
        }
        bool wins = false;
        // over() looks only at the tiles, so an end by passing has to be caught here, before
        // after() is called.
        if (move.pass && state.passes > 0) {
            // The second pass in a row ends the game as it stands.
            const int mover = count(state.mover);
            const int waiting = count(state.waiting);
            wins = proverMoves ? mover > waiting : waiting > mover;
        } else {
            wins = forcedWin(after(state, move), !proverMoves, plies - 1);
        }
        // The prover needs one winning move, while the other side needs one move that avoids the
        // loss, so either find settles the position early.
        if (proverMoves && wins) {
            return true;
        }
        if (!proverMoves && !wins) {
            return false;
        }
    }
    // With no early return, the prover found no win, or every reply of the other side lost. The
    // pass is always among the moves, so this never rests on an empty list.
    return !proverMoves;
}

}  // namespace vellicor::test
