#include "vellicor/session/board_after_move.h"

#include <array>
#include <string>

namespace vellicor {

namespace {

// The theme whose fills stand in for a role the board shows no tile of.
constexpr std::string_view kFallbackTheme = "default";

constexpr std::string_view kRoles = "gbBrR";

std::size_t roleIndex(char role) {
    return kRoles.find(role);
}

// The fill of each role as board shows it: the first tile of that role read with confidence,
// else any tile of it.
std::array<OptionalColor, kRoles.size()> fillsSeen(const reading::Board& board) {
    const std::string roles = roleCodes(*board.position);
    std::array<OptionalColor, kRoles.size()> fills;
    std::array<bool, kRoles.size()> sure{};
    for (std::size_t i = 0; i < board.tiles.size(); ++i) {
        const reading::Tile& tile = board.tiles[i];
        const std::size_t role = roleIndex(roles[i]);
        if (tile.hole || role >= fills.size() || sure[role])
            continue;
        if (!fills[role] || tile.confident) {
            fills[role] = tile.fill;
            sure[role] = tile.confident;
        }
    }
    return fills;
}

}  // namespace

reading::Board boardAfterMove(const reading::Board& board, std::span<const int> tiles, Side mover) {
    if (!board.position)
        return board;
    TileMask used = 0;
    for (const int tile : tiles) {
        if (tile >= 0 && tile < kTiles)
            used |= tileBit(tile);
    }
    const std::array<OptionalColor, kRoles.size()> seen = fillsSeen(board);
    const std::string_view theme = board.theme ? std::string_view(*board.theme) : kFallbackTheme;

    reading::Board after = board;
    after.position = play(*board.position, mover, used);
    const std::string roles = roleCodes(*after.position);
    for (std::size_t i = 0; i < after.tiles.size(); ++i) {
        reading::Tile& tile = after.tiles[i];
        const char role = roles[i];
        tile.owner = after.position->ownerOf(static_cast<int>(i));
        tile.isProtected = role == 'B' || role == 'R';
        OptionalColor fill = seen[roleIndex(role)];
        if (!fill)
            fill = reading::themeFill(theme, role);
        if (!fill)
            fill = reading::themeFill(kFallbackTheme, role);
        if (fill)
            tile.fill = *fill;
    }
    return after;
}

}  // namespace vellicor
