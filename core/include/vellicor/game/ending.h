// Whether one word can end the game at once, and by how much: the check that the engine makes at
// every node and the moves list makes for every move (can the opponent then win at once?). Only
// counts: a word ends the game when it takes every unclaimed tile, and its best such way takes as
// many of the other side's open tiles as its other copies of each letter reach. Plain functions.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace vellicor::game {

// One letter on one position, seen by the side to move: its copies on unclaimed tiles and on the
// other side's open (unprotected) tiles.
struct EndingCopies {
    int unclaimed = 0;
    int open = 0;
};

// The other side's tiles that a word takes when it ends the game, or -1 when it cannot take every
// unclaimed tile. letters: the word's (letter, count) pairs, size of them; wordLetters and
// unclaimedLetters: bit l set for a letter of the word and of an unclaimed tile; copiesOf(letter):
// the letter's EndingCopies. A word the board spells has copies enough for the rest of each
// letter among the mover's own and the other side's protected tiles, which stay as they are.
template <typename Letters, typename CopiesOf>
[[nodiscard]] constexpr int takenWhenEnding(const Letters& letters, std::size_t size,
                                            std::uint32_t wordLetters,
                                            std::uint32_t unclaimedLetters,
                                            const CopiesOf& copiesOf) {
    if ((wordLetters & unclaimedLetters) != unclaimedLetters) {
        return -1;
    }
    int taken = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const auto [letter, count] = letters[i];
        const EndingCopies copies = copiesOf(letter);
        if (count < copies.unclaimed) {
            return -1;
        }
        taken += std::min<int>(count - copies.unclaimed, copies.open);
    }
    return taken;
}

// The mover's tiles minus the other side's once such an ending has taken every unclaimed tile
// (unclaimed of them) and taken of the other side's.
[[nodiscard]] constexpr int endingMargin(int mine, int theirs, int unclaimed, int taken) {
    return mine + unclaimed + taken - (theirs - taken);
}

}  // namespace vellicor::game
