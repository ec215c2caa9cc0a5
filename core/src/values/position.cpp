/*
 * Applies a play to the ownership of the tiles and converts positions to and from a string of one
 * letter per tile. Ownership is two bit masks, and a tile in neither is unclaimed. roleCodes
 * writes protected tiles in upper case, while parseRoleCodes reads both cases alike and so takes
 * only ownership from the text.
 */
#include "vellicor/values/position.h"

namespace vellicor {

Position play(const Position& position, Side side, TileMask used) {
    used &= kAllTiles;
    // Protection is judged before the play, so these tiles stay with the other side even when
    // used. With player 0011, opponent 1100 and used 0110, the result is 0111 and 1000; were bit 2
    // shielded, nothing would change.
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

std::optional<Position> parseRoleCodes(std::string_view codes) {
    // The exact length keeps the indexing below in range.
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
    // Row letter, then column digit counted from 1: with kSide 5, tile 7 is "B3".
    return {static_cast<char>('A' + tile / kSide), static_cast<char>('1' + tile % kSide)};
}

}  // namespace vellicor
