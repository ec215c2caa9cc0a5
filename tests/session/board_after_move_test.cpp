// The board after a move not yet played: owners by the game's rules (a protected tile of the other
// side stays; protection worked out again on both sides) and each tile drawn in its new role's
// fill, the board's own shade first, else its theme's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vellicor/session/board_after_move.h"
#include "vellicor/session/typed_board.h"

namespace vellicor {
namespace {

// The player holds the top-left corner (A1 protected), the opponent the right edge (A5 and B5
// protected):
//   b b g r R        B b g r R
//   b b g r R   as   b b g r R
//   g g g r r        g g g r r
const std::string kRoles =
    "bbgrr"
    "bbgrr"
    "gggrr"
    "ggggg"
    "ggggg";

// A fill for each role that no theme uses, so that a fill taken from the board tells itself.
Color fillOfRole(char role) {
    const float shade = static_cast<float>(std::string_view("gbBrR").find(role) + 1) / 10.0f;
    return {shade, shade, shade, 1.0f};
}

reading::Board boardShowingEachRole(const std::string& roles) {
    const std::optional<Position> owners = parseRoleCodes(roles);
    EXPECT_TRUE(owners);
    reading::Board board = typedBoard("ABCDEFGHIJKLMNOPQRSTUVWXY", *owners);
    const std::string drawn = roleCodes(*owners);
    for (std::size_t i = 0; i < board.tiles.size(); ++i)
        board.tiles[i].fill = fillOfRole(drawn[i]);
    return board;
}

struct MoveCase {
    const char* name;
    Side mover;
    std::vector<int> tiles;
    std::string rolesAfter;  // upper case: protected
};

class BoardAfterMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(BoardAfterMove, OwnersAndProtectionFollowTheRulesAndFillsFollowTheRoles) {
    const MoveCase& c = GetParam();
    const reading::Board before = boardShowingEachRole(kRoles);
    const reading::Board after = boardAfterMove(before, c.tiles, c.mover);

    ASSERT_TRUE(after.position);
    const std::string roles = roleCodes(*after.position);
    EXPECT_EQ(roles, c.rolesAfter);
    for (std::size_t i = 0; i < after.tiles.size(); ++i) {
        const reading::Tile& tile = after.tiles[i];
        SCOPED_TRACE(tileName(static_cast<int>(i)));
        EXPECT_EQ(tile.letter, before.tiles[i].letter);
        EXPECT_EQ(tile.owner, after.position->ownerOf(static_cast<int>(i)));
        EXPECT_EQ(tile.isProtected, roles[i] == 'B' || roles[i] == 'R');
        EXPECT_EQ(tile.fill, fillOfRole(roles[i]));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Moves, BoardAfterMove,
    ::testing::Values(
        // A3 and B3 unclaimed, A4 the opponent's open tile: taken. A5 is protected: it stays the
        // opponent's but loses its protection to the new neighbour; A2 and A3 gain theirs.
        MoveCase{"TakesOpenTilesButNotAProtectedOne",
                 Side::Player,
                 {2, 7, 3, 4},
                 "BBBbr"
                 "bbbrR"
                 "gggrr"
                 "ggggg"
                 "ggggg"},
        // The opponent takes the player's open A2: the player's A1 loses its protection, the
        // opponent's A4 gains it.
        MoveCase{"OpponentsMoveUnprotectsThePlayersCorner",
                 Side::Opponent,
                 {1, 2},
                 "brrRR"
                 "bbgrR"
                 "gggrr"
                 "ggggg"
                 "ggggg"},
        // Nothing taken: the board as it was.
        MoveCase{"NoTiles",
                 Side::Player,
                 {},
                 "BbgrR"
                 "bbgrR"
                 "gggrr"
                 "ggggg"
                 "ggggg"}),
    [](const auto& test) { return std::string(test.param.name); });

// A role that no tile of the board shows is drawn in the board's theme, the default theme when
// the board names none.
TEST(BoardAfterMoveFills, ARoleTheBoardDoesNotShowTakesTheThemesFill) {
    // No tile of the board is protected: nothing shows B.
    const std::string open =
        "bgggg"
        "ggggg"
        "ggggg"
        "ggggg"
        "ggggr";
    for (const std::optional<std::string>& theme :
         {std::optional<std::string>("dark"), std::optional<std::string>()}) {
        reading::Board board = boardShowingEachRole(open);
        board.theme = theme;
        const reading::Board after = boardAfterMove(board, std::vector<int>{1, 5});
        ASSERT_EQ(roleCodes(*after.position).substr(0, 2), "Bb");
        EXPECT_EQ(after.tiles[0].fill, reading::themeFill(theme.value_or("default"), 'B'));
        EXPECT_EQ(after.tiles[1].fill, fillOfRole('b')) << "the board's own shade of b";
    }
}

TEST(BoardAfterMoveFills, ABoardWithoutOwnersStaysAsItIs) {
    reading::Board board = boardShowingEachRole(kRoles);
    board.position.reset();
    const reading::Board after = boardAfterMove(board, std::vector<int>{2, 7});
    EXPECT_FALSE(after.position);
    EXPECT_EQ(after.tiles[2].fill, board.tiles[2].fill);
    EXPECT_EQ(after.tiles[2].owner, board.tiles[2].owner);
}

}  // namespace
}  // namespace vellicor
