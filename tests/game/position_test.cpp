// The position model: protection from the owners, a move's effect, and the role-code text, on
// small hand-made boards written as role codes (upper case marks the tiles that must be protected).

#include <gtest/gtest.h>

#include <string>

#include "vellicor/values/position.h"

namespace vellicor::game {
namespace {

// Writing the expected protection into the codes lets one string hold the board and the answer.
TEST(Position, ProtectionIsEveryNeighbourOfTheSameOwner) {
    const char* boards[] = {
        "ggggg"
        "ggggg"
        "ggggg"
        "ggggg"
        "ggggg",  // nobody holds anything
        "Bbggg"
        "bgggg"
        "ggggg"
        "ggggg"
        "ggggg",  // a corner needs only its two neighbours
        "BBbgg"
        "BBbgg"
        "bbbgg"
        "ggggg"
        "ggggg",  // an edge tile needs three
        "ggggg"
        "ggbgg"
        "gbBbg"
        "ggbgg"
        "ggggg",  // the middle needs all four
        "BBBBB"
        "BBBBB"
        "bbbbb"
        "rrrrr"
        "RRRRR",  // a full board: the border between sides is open
        "rbggg"
        "bgggg"
        "ggggg"
        "ggggg"
        "ggggr",  // other owners and unclaimed tiles break it
        "gggbB"
        "ggggb"
        "ggggg"
        "rgggg"
        "Rrggg",  // left and right columns do not wrap
    };
    for (const char* codes : boards) {
        const auto position = parseRoleCodes(codes);
        ASSERT_TRUE(position) << codes;
        EXPECT_EQ(roleCodes(*position), codes);
    }
}

TEST(Position, AMoveTakesEverythingButTheOthersProtectedTiles) {
    struct Case {
        const char* before;
        Side side;
        TileMask used;
        const char* after;
    };
    const Case cases[] = {
        // The opponent's protected corner stays; its unprotected neighbour is taken, and the
        // corner loses its protection.
        {"RRggg"
         "Rgggg"
         "ggggg"
         "ggggg"
         "ggggg",
         Side::Player, tileBit(0) | tileBit(1),
         "rbggg"
         "rgggg"
         "ggggg"
         "ggggg"
         "ggggg"},
        // The player's own tiles stay the player's; new tiles protect an old one.
        {"bgggg"
         "ggggg"
         "ggggg"
         "ggggg"
         "ggggg",
         Side::Player, tileBit(1) | tileBit(5),
         "Bbggg"
         "bgggg"
         "ggggg"
         "ggggg"
         "ggggg"},
        // The opponent moves the same way from the other side.
        {"BBggg"
         "Bgggg"
         "ggggg"
         "ggggg"
         "ggggg",
         Side::Opponent, tileBit(0) | tileBit(1) | tileBit(2),
         "brrgg"
         "bgggg"
         "ggggg"
         "ggggg"
         "ggggg"},
    };
    for (const Case& c : cases) {
        const auto before = parseRoleCodes(c.before);
        ASSERT_TRUE(before);
        EXPECT_EQ(roleCodes(play(*before, c.side, c.used)), c.after) << c.before;
    }
}

TEST(Position, RoleCodesRefuseAnythingButTwentyFiveCodes) {
    EXPECT_FALSE(parseRoleCodes(""));
    EXPECT_FALSE(parseRoleCodes("gggggggggggggggggggggggg"));
    EXPECT_FALSE(parseRoleCodes("ggggggggggggggggggggggggx"));
    EXPECT_FALSE(parseRoleCodes("gggggggggggggggggggggggg_"));
    EXPECT_TRUE(parseRoleCodes("GGGGGgggggbbbbbrrrrrRRRRR"));
}

TEST(Position, TileNamesRunFromA1ToE5) {
    EXPECT_EQ(tileName(0), "A1");
    EXPECT_EQ(tileName(4), "A5");
    EXPECT_EQ(tileName(5), "B1");
    EXPECT_EQ(tileName(24), "E5");
}

}  // namespace
}  // namespace vellicor::game
