// The general reader on pictures that hold no board, and the small rules around it: a picture of
// a screenshot's size that is black, white, noise or a grid of empty squares is no board, and the
// reader choice words.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "vellicor/reading/board.h"

namespace vellicor::reading {
namespace {

struct Picture {
    int width;
    int height;
    std::vector<std::uint8_t> bytes;
    // The view only points into bytes, so it must not outlive this Picture, and the vector must
    // not be resized meanwhile. Rows follow each other without padding, four bytes a pixel.
    ImageView view() const { return {width, height, std::ptrdiff_t{width} * 4, bytes.data()}; }
};

Picture filled(int width, int height, std::uint8_t level) {
    Picture picture{width, height,
                    std::vector<std::uint8_t>(std::size_t(width) * height * 4, level)};
    // Each fourth byte is alpha and is made opaque, so even the black picture is solid black and
    // not transparent.
    for (std::size_t i = 3; i < picture.bytes.size(); i += 4)
        picture.bytes[i] = 255;
    return picture;
}

Picture noise(int width, int height) {
    Picture picture = filled(width, height, 0);
    // The seed is constant and the standard fixes the engine's output, so each run tests the same
    // noise.
    std::mt19937 random(7);
    for (std::size_t i = 0; i < picture.bytes.size(); ++i)
        picture.bytes[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(random());
    return picture;
}

// A 5 x 5 grid of flat squares in two colours across the bottom of the picture, no letters.
Picture emptySquares(int width, int height) {
    Picture picture = filled(width, height, 240);
    // At 640 by 1136 a square is 128 wide and the grid begins at row 1136 - 5 * 128 = 496, where a
    // board of that width would lie.
    const int tile = width / 5;
    for (int y = height - 5 * tile; y < height; ++y) {
        for (int x = 0; x < 5 * tile; ++x) {
            const bool dark = ((x / tile) + (y - (height - 5 * tile)) / tile) % 2 == 0;
            std::uint8_t* p = &picture.bytes[(std::size_t(y) * width + x) * 4];
            p[0] = dark ? 247 : 119;
            p[1] = dark ? 153 : 200;
            p[2] = dark ? 141 : 245;
        }
    }
    return picture;
}

struct NoBoardCase {
    const char* name;
    Picture picture;
};

class NoBoardPicture : public ::testing::TestWithParam<NoBoardCase> {};

TEST_P(NoBoardPicture, IsNoBoardWithAReason) {
    const Board board = readBoardGeneral(GetParam().picture.view());
    EXPECT_EQ(board.status, BoardStatus::NoBoard);
    EXPECT_NE(board.reason.find("no board"), std::string::npos) << board.reason;
    EXPECT_FALSE(board.position);
    // And auto does not take the default reader's board of such a picture either.
    const ImageView view = GetParam().picture.view();
    // Scale 2 means two pixels a point, so the frame is half the picture's height: 1136 pixels
    // give 568.
    const DeviceProfile profile{320, static_cast<float>(view.height) / 2, 2};
    EXPECT_FALSE(readBoard(view, profile, ReaderChoice::Auto).read());
}

// The 3 by 3 picture is the edge case: it has fewer pixels across than a board has columns, and a
// status with a reason is still expected.
INSTANTIATE_TEST_SUITE_P(Pictures, NoBoardPicture,
                         ::testing::Values(NoBoardCase{"Black", filled(640, 1136, 0)},
                                           NoBoardCase{"White", filled(1125, 2436, 255)},
                                           NoBoardCase{"Grey", filled(750, 1334, 128)},
                                           NoBoardCase{"Noise", noise(640, 1136)},
                                           NoBoardCase{"NoiseTall", noise(1125, 2436)},
                                           NoBoardCase{"EmptySquares", emptySquares(640, 1136)},
                                           NoBoardCase{"Tiny", filled(3, 3, 200)}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ReaderChoice, WordsGoBothWays) {
    for (const ReaderChoice choice :
         {ReaderChoice::Default, ReaderChoice::General, ReaderChoice::Auto}) {
        EXPECT_EQ(parseReaderChoice(readerWord(choice)), choice);
    }
    // The words must match exactly: empty text, a capital letter or a trailing space gives no
    // choice instead of falling back to one.
    for (const char* word : {"", "Default", "generic", "auto "})
        EXPECT_FALSE(parseReaderChoice(word)) << word;
}

TEST(TileValueClass, FollowsFromOwnerAndProtection) {
    struct Row {
        TileOwner owner;
        bool isProtected;
        bool hole;
        int value;
    };
    // Only an opponent's unprotected tile counts 2 and an unclaimed one 1. The last row has the
    // same owner and protection as the first but is a hole, and the hole brings 2 down to 0.
    for (const Row& row :
         {Row{TileOwner::Opponent, false, false, 2}, Row{TileOwner::Opponent, true, false, 0},
          Row{TileOwner::Unclaimed, false, false, 1}, Row{TileOwner::Player, false, false, 0},
          Row{TileOwner::Player, true, false, 0}, Row{TileOwner::Unknown, false, false, 0},
          Row{TileOwner::Opponent, false, true, 0}}) {
        Tile tile;
        tile.owner = row.owner;
        tile.isProtected = row.isProtected;
        tile.hole = row.hole;
        EXPECT_EQ(tile.valueClass(), row.value) << static_cast<int>(row.owner);
    }
}

}  // namespace
}  // namespace vellicor::reading
