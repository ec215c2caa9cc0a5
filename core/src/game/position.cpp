/*
 * Works on a board held as one bit mask per side, with a bit for each tile. neighbours feeds
 * protectedTiles, which finds the tiles a side has fully enclosed. play and roleCodes both ask the
 * position for its protected tiles, the first to refuse captures, the second to choose capitals.
 * parseRoleCodes turns such a string back into masks.
 */
#include "vellicor/game/position.h"

#include <bit>

namespace vellicor::game {
namespace {

// Tiles of the left and right columns: shifting by one must not wrap a row into the next.
constexpr TileMask columnMask(int column) {
    TileMask mask = 0;
    for (int row = 0; row < kSide; ++row) {
        mask |= tileBit(row * kSide + column);
    }
    return mask;
}
constexpr TileMask kLeftColumn = columnMask(0);
constexpr TileMask kRightColumn = columnMask(kSide - 1);

}  // namespace

TileMask neighbours(TileMask mask) {
    mask &= kAllTiles;
    // Column 0 is cleared first; otherwise tile 5, the start of the second row, would shift onto
    // tile 4, the end of the first.
    const TileMask left = (mask & ~kLeftColumn) >> 1;
    const TileMask right = (mask & ~kRightColumn) << 1;
    const TileMask up = mask >> kSide;
    const TileMask down = mask << kSide;
    // Shifting the last row down sets bits past the board, and this mask drops them.
    return (left | right | up | down) & kAllTiles;
}

// The board's edge does not count against a tile: with tiles 0, 1 and 5 in side, corner 0 is
// protected, but 1 is not, because 2 and 6 lie outside.
TileMask protectedTiles(TileMask side) {
    side &= kAllTiles;
    // A tile is protected when none of its neighbours lies outside side.
    return side & ~neighbours(kAllTiles & ~side);
}

Position play(const Position& position, Side side, TileMask used) {
    used &= kAllTiles;
    // Protection is taken from the position before the move, so a tile that loses its cover
    // through this same move still stays with its owner.
    const TileMask shielded = position.protectedOf(otherSide(side));
    const TileMask taken = used & ~shielded;
    if (side == Side::Player) {
        return {position.player | taken, position.opponent & ~taken};
    }
    return {position.player & ~taken, position.opponent | taken};
}

std::string roleCodes(const Position& position) {
    const TileMask playerProtected = position.protectedOf(Side::Player);
    const TileMask opponentProtected = position.protectedOf(Side::Opponent);
    std::string codes(kTiles, 'g');
    for (int tile = 0; tile < kTiles; ++tile) {
        const TileMask bit = tileBit(tile);
        if ((position.player & bit) != 0) {
            codes[static_cast<std::size_t>(tile)] = (playerProtected & bit) != 0 ? 'B' : 'b';
        } else if ((position.opponent & bit) != 0) {
            codes[static_cast<std::size_t>(tile)] = (opponentProtected & bit) != 0 ? 'R' : 'r';
        }
    }
    return codes;
}

// Case is ignored, since protection follows from who owns which tiles. A wrong length or an
// unknown character rejects the whole string.
std::optional<Position> parseRoleCodes(std::string_view codes) {
    if (codes.size() != kTiles) {
        return std::nullopt;
    }
    Position position;
    for (int tile = 0; tile < kTiles; ++tile) {
        switch (codes[static_cast<std::size_t>(tile)]) {
            case 'g':
            case 'G':
                break;
            case 'b':
            case 'B':
                position.player |= tileBit(tile);
                break;
            case 'r':
            case 'R':
                position.opponent |= tileBit(tile);
                break;
            default:
                return std::nullopt;
        }
    }
    return position;
}

std::string tileName(int tile) {
    if (tile < 0 || tile >= kTiles) {
        return "?";
    }
    // Rows become letters and columns digits from 1: tile 7 is row 1, column 2, hence "B3".
    return {static_cast<char>('A' + tile / kSide), static_cast<char>('1' + tile % kSide)};
}

}  // namespace vellicor::game
