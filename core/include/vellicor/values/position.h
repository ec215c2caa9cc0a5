// The game's position: who holds each of the 25 tiles, as two 25-bit masks (bit i is tile i in
// board order, row by row from the top-left). Protection, a move's effect and the end of the game
// are a few bit operations on them. Plain values; no threading rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vellicor {

using TileMask = std::uint32_t;

inline constexpr int kTiles = 25;
inline constexpr int kSide = 5;
inline constexpr TileMask kAllTiles = (TileMask{1} << kTiles) - 1;

enum class Side : std::uint8_t { Player, Opponent };

[[nodiscard]] constexpr Side otherSide(Side side) {
    return side == Side::Player ? Side::Opponent : Side::Player;
}

[[nodiscard]] constexpr TileMask tileBit(int tile) {
    return TileMask{1} << tile;
}

// The lowest count tiles of mask (all of them when it has fewer).
[[nodiscard]] constexpr TileMask lowestTiles(TileMask mask, int count) {
    TileMask taken = 0;
    for (; count > 0 && mask != 0; --count) {
        const TileMask bit = mask & (~mask + 1);
        taken |= bit;
        mask &= ~bit;
    }
    return taken;
}

// Number of tiles in mask. Inline bit arithmetic: the move search counts tiles millions of times,
// and x86-64's baseline instruction set has no popcount (std::popcount becomes a library call).
[[nodiscard]] constexpr int tileCount(TileMask mask) {
    mask &= kAllTiles;
    mask -= (mask >> 1) & 0x55555555u;
    mask = (mask & 0x33333333u) + ((mask >> 2) & 0x33333333u);
    mask = (mask + (mask >> 4)) & 0x0F0F0F0Fu;
    return static_cast<int>((mask * 0x01010101u) >> 24);
}

namespace board_columns {
// Tiles of one column: shifting by one must not wrap a row into the next.
constexpr TileMask columnMask(int column) {
    TileMask mask = 0;
    for (int row = 0; row < kSide; ++row) {
        mask |= tileBit(row * kSide + column);
    }
    return mask;
}
inline constexpr TileMask kLeftColumn = columnMask(0);
inline constexpr TileMask kRightColumn = columnMask(kSide - 1);
}  // namespace board_columns

// The tiles orthogonally next to at least one tile of mask (mask's own tiles may be among them).
[[nodiscard]] constexpr TileMask neighbours(TileMask mask) {
    mask &= kAllTiles;
    const TileMask left = (mask & ~board_columns::kLeftColumn) >> 1;
    const TileMask right = (mask & ~board_columns::kRightColumn) << 1;
    const TileMask up = mask >> kSide;
    const TileMask down = mask << kSide;
    return (left | right | up | down) & kAllTiles;
}

// The tiles of side whose every orthogonal neighbour (2 to 4 of them) is also in side.
[[nodiscard]] constexpr TileMask protectedTiles(TileMask side) {
    side &= kAllTiles;
    // A tile is protected when none of its neighbours lies outside side.
    return side & ~neighbours(kAllTiles & ~side);
}

// The tiles of side with exactly one orthogonal neighbour outside side: a tile from protected.
[[nodiscard]] constexpr TileMask nearlyProtectedTiles(TileMask side) {
    side &= kAllTiles;
    const TileMask other = kAllTiles & ~side;
    // Per tile, whether its neighbour that way lies outside side.
    const TileMask left = (other << 1) & ~board_columns::kLeftColumn & kAllTiles;
    const TileMask right = (other >> 1) & ~board_columns::kRightColumn;
    const TileMask up = (other << kSide) & kAllTiles;
    const TileMask down = other >> kSide;
    const TileMask odd = left ^ right ^ up ^ down;
    const TileMask twoOrMore =
        (left & right) | (left & up) | (left & down) | (right & up) | (right & down) | (up & down);
    return side & odd & ~twoOrMore;
}

// Who holds a tile as a reader sees it; Unknown where it cannot tell.
enum class TileOwner : std::uint8_t { Unknown, Unclaimed, Player, Opponent };

struct Position {
    TileMask player = 0;  // disjoint from opponent
    TileMask opponent = 0;

    [[nodiscard]] TileMask of(Side side) const { return side == Side::Player ? player : opponent; }
    [[nodiscard]] TileMask unclaimed() const { return kAllTiles & ~(player | opponent); }
    [[nodiscard]] TileOwner ownerOf(int tile) const {
        return (player & tileBit(tile)) != 0     ? TileOwner::Player
               : (opponent & tileBit(tile)) != 0 ? TileOwner::Opponent
                                                 : TileOwner::Unclaimed;
    }
    [[nodiscard]] TileMask protectedOf(Side side) const { return protectedTiles(of(side)); }
    // No tile is unclaimed.
    [[nodiscard]] bool gameOver() const { return unclaimed() == 0; }
    // The same position seen from the other side: player and opponent swapped.
    [[nodiscard]] Position swapped() const { return {opponent, player}; }

    friend bool operator==(const Position&, const Position&) = default;
};

// The position after side plays the tiles in used: every used tile becomes side's, except the
// other side's protected tiles (judged before the move), which stay where they are.
[[nodiscard]] Position play(const Position& position, Side side, TileMask used);

// Role codes, one per tile: 'g' unclaimed, 'b'/'B' player, 'r'/'R' opponent; upper case marks a
// protected tile. roleCodes() writes them with protection worked out from the position.
[[nodiscard]] std::string roleCodes(const Position& position);
// Reads 25 role codes (case ignored: protection follows from the owners); nullopt on any other
// length or character.
[[nodiscard]] std::optional<Position> parseRoleCodes(std::string_view codes);

// "A1" for tile 0 (row letter A-E from the top, column 1-5 from the left), "E5" for tile 24.
[[nodiscard]] std::string tileName(int tile);

}  // namespace vellicor
