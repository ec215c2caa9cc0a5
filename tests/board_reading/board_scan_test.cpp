/*
 * Checks how a picture becomes a background colour and 25 tiles, each with a letter, a fill colour
 * and a value class. The picture tests paint with ScreenshotPainter and hand the result to scan,
 * which runs the default reader and flattens its board into lists that can be compared in board
 * order. Painter and reader must get the same DeviceProfile, because frame height and scale decide
 * where the tiles lie. The colour tests need no picture and call classifyTileColor on single
 * samples, and the null image goes straight to colorAtPixel and scanTiles.
 */
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "screenshot_painter.h"
#include "vellicor/reading/board.h"
#include "vellicor/reading/default_reader.h"

namespace vellicor {
namespace {

using testing::Rgba;
using testing::ScreenshotPainter;

Color colorOf(Rgba bytes) {
    return {static_cast<float>(bytes.red) / 255.0f, static_cast<float>(bytes.green) / 255.0f,
            static_cast<float>(bytes.blue) / 255.0f, static_cast<float>(bytes.alpha) / 255.0f};
}

// The colour each class redraws its tiles in.
const Color kPlayerColor{0.466667f, 0.784314f, 0.960784f, 1};
const Color kPlayerProtectedColor{0, 0.635294f, 0.992157f, 1};
const Color kOpponentColor{0.968627f, 0.6f, 0.552941f, 1};
const Color kOpponentProtectedColor{1, 0.14117648f, 0.105882354f, 1};
const Color kUnclaimedColor{0.913725f, 0.909804f, 0.894118f, 1};

// What the default reader makes of a picture, in the terms the tests compare.
struct Scanned {
    OptionalColor background;
    std::vector<int> values;
    std::vector<Color> colors;
    std::string letters;
};

Scanned scan(const ScreenshotPainter& picture, const DeviceProfile& profile) {
    const reading::Board board =
        reading::readBoard(picture.view(), profile, reading::ReaderChoice::Default);
    // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
    // function that returns one. After a failure the tiles are still collected.
    EXPECT_TRUE(board.read()) << board.reason;
    Scanned scanned{board.background, {}, {}, {}};
    for (const reading::Tile& tile : board.tiles) {
        scanned.values.push_back(tile.valueClass());
        scanned.colors.push_back(tile.fill);
        scanned.letters += tile.letter;
    }
    return scanned;
}

// --- colour classes -------------------------------------------------------------------------

struct ByteRange {
    int low;
    int high;
};

struct ClassCase {
    const char* name;
    std::array<ByteRange, 3> accepted;  // red, green, blue, inclusive
    Color replacement;
    int valueClass;
};

void PrintTo(const ClassCase& c, std::ostream* out) {
    *out << c.name;
}

class ColorClassTest : public ::testing::TestWithParam<ClassCase> {};

TEST_P(ColorClassTest, AcceptsExactlyItsByteRanges) {
    const ClassCase& c = GetParam();
    std::array<int, 3> middle{};
    for (std::size_t channel = 0; channel < 3; ++channel) {
        // The two channels not under test stay in the middle of their ranges, so only the moving
        // one can decide: for Player, red rests at (102 + 127) / 2 = 114.
        middle[channel] = (c.accepted[channel].low + c.accepted[channel].high) / 2;
    }
    for (std::size_t channel = 0; channel < 3; ++channel) {
        for (int byte = 0; byte <= 255; ++byte) {
            std::array<int, 3> bytes = middle;
            bytes[channel] = byte;
            const Color sample =
                colorOf({static_cast<std::uint8_t>(bytes[0]), static_cast<std::uint8_t>(bytes[1]),
                         static_cast<std::uint8_t>(bytes[2]), 255});
            const ClassifiedColor classified = classifyTileColor(sample);
            const bool inside = byte >= c.accepted[channel].low && byte <= c.accepted[channel].high;
            SCOPED_TRACE("channel " + std::to_string(channel) + ", byte " + std::to_string(byte));
            if (inside) {
                EXPECT_EQ(classified.color, c.replacement);
                EXPECT_EQ(classified.valueClass, c.valueClass);
            } else {
                // No other class may catch the sample either. Any two classes are apart in at
                // least two channels, and only one moves: Opponent with green lowered to 60 still
                // has blue 140, outside the 39 to 63 of OpponentProtected.
                EXPECT_EQ(classified.color, sample);
                EXPECT_EQ(classified.valueClass, 0);
            }
        }
    }
}

// The lowest bytes 102, 153 and 51 are inside only because the bounds are compared in double
// precision.
INSTANTIATE_TEST_SUITE_P(
    Classes, ColorClassTest,
    ::testing::Values(
        ClassCase{"Player", {{{102, 127}, {192, 216}, {238, 255}}}, kPlayerColor, 0},
        ClassCase{"PlayerProtected", {{{0, 12}, {153, 178}, {243, 255}}}, kPlayerProtectedColor, 0},
        ClassCase{"Opponent", {{{243, 255}, {141, 165}, {128, 152}}}, kOpponentColor, 2},
        ClassCase{
            "OpponentProtected", {{{243, 255}, {51, 76}, {39, 63}}}, kOpponentProtectedColor, 0},
        ClassCase{"Unclaimed", {{{217, 242}, {217, 242}, {217, 242}}}, kUnclaimedColor, 1}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(ColorClass, UnmatchedColoursKeepTheSampleAndAlphaIsNotTested) {
    for (const Rgba bytes : {Rgba{255, 255, 255, 255}, Rgba{0, 0, 0, 255}, Rgba{0, 0, 0, 0}}) {
        const ClassifiedColor classified = classifyTileColor(colorOf(bytes));
        EXPECT_EQ(classified.color, colorOf(bytes));
        EXPECT_EQ(classified.valueClass, 0);
    }
    // This sample is the replacement colour itself except for its alpha of 0. Getting alpha 1 back
    // shows that the class matched, since an unmatched sample would have been returned as it was.
    EXPECT_EQ(classifyTileColor(colorOf({233, 232, 228, 0})).color, kUnclaimedColor);
}

// --- the scan -------------------------------------------------------------------------------

TEST(BoardScan, TheBackgroundIsThePixelThatPointOneOneReads) {
    const DeviceProfile profile;
    ScreenshotPainter picture(profile);
    picture.setPixel(1, 0, {10, 20, 30, 255});  // what image point (1, 1) reads
    picture.setPixel(1, 1, {90, 90, 90, 255});
    picture.paintBoard("GGGGG/GGGGG/GGGGG/GGGGG/GGGGG", "ggggg/ggggg/ggggg/ggggg/ggggg");
    EXPECT_EQ(scan(picture, profile).background, colorOf({10, 20, 30, 255}));
}

// The reference points lie 10 pixels inside each tile's top left corner. A 568 frame at scale 2 is
// 1136 pixels high, the 640 pixel board starts at 1136 - 640 = 496, and the first row is at 506;
// further rows follow every 128 pixels, one tile.
struct FrameCase {
    const char* name;
    float frameHeight;
    std::array<int, 5> rowsY;  // pixel y of each row's reference points
};

void PrintTo(const FrameCase& c, std::ostream* out) {
    *out << c.name;
}

class BoardGeometryTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(BoardGeometryTest, TilesAreReadInBoardOrder) {
    const DeviceProfile profile{320, GetParam().frameHeight, 2};
    ScreenshotPainter picture(profile);
    // In the second string g is unclaimed, b and r are the player's and the opponent's tiles, and
    // capitals are protected ones. Each row is the one above moved one place to the right, which
    // puts all five kinds in every row and every column.
    picture.paintBoard("ABCDE/FGHIJ/KLMNO/PQRST/UVWXY", "gbBrR/RgbBr/rRgbB/BrRgb/bBrRg");

    const Scanned receiver = scan(picture, profile);
    EXPECT_EQ(receiver.letters, "ABCDEFGHIJKLMNOPQRSTUVWXY");
    EXPECT_EQ(receiver.values, (std::vector<int>{1, 0, 0, 2, 0,  //
                                                 0, 1, 0, 0, 2,  //
                                                 2, 0, 1, 0, 0,  //
                                                 0, 2, 0, 1, 0,  //
                                                 0, 0, 2, 0, 1}));
    const std::vector<Color> firstRow(receiver.colors.begin(), receiver.colors.begin() + 5);
    EXPECT_EQ(firstRow, (std::vector<Color>{kUnclaimedColor, kPlayerColor, kPlayerProtectedColor,
                                            kOpponentColor, kOpponentProtectedColor}));
}

TEST_P(BoardGeometryTest, TileColourIsReadAtTheReferencePoint) {
    // Only the pixel that the reference point reads is light red; the rest of the picture is
    // light grey, so a scan that looks anywhere else finds value class 1.
    const DeviceProfile profile{320, GetParam().frameHeight, 2};
    ScreenshotPainter picture(profile, testing::kUnclaimed);
    const std::array<int, 5> columnsX{10, 138, 266, 394, 522};
    // A reference point at y reads pixel row y - 1, just as image point (1, 1) reads row 0, hence
    // the shift below.
    for (const int y : GetParam().rowsY) {
        for (const int x : columnsX)
            picture.setPixel(x, y - 1, testing::kOpponent);
    }
    const Scanned receiver = scan(picture, profile);
    EXPECT_EQ(receiver.values, std::vector<int>(25, 2));
}

INSTANTIATE_TEST_SUITE_P(
    Frames, BoardGeometryTest,
    ::testing::Values(FrameCase{"Frame320x568", 568, {506, 634, 762, 890, 1018}},
                      FrameCase{"Frame320x480", 480, {330, 458, 586, 714, 842}}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(BoardScan, TilesOutsideTheImageGetTheZeroColour) {
    // A 320 x 568 picture read with scale 1: the doubled reference points of all but the first
    // three tiles of the top row fall outside it. Their probes then all read zero, which is dark.
    const DeviceProfile profile{320, 568, 1};
    const ScreenshotPainter picture(profile, testing::kUnclaimed);
    const Scanned receiver = scan(picture, profile);

    // Of the columns 10, 138, 266, 394 and 522 only the first three are under 320, and of the rows
    // only 506 is under 568. Those tiles are plain light grey and read as G; the dark probes of
    // the others read as W.
    EXPECT_EQ(receiver.letters, "GGGWWWWWWWWWWWWWWWWWWWWWW");
    std::vector<int> values(25, 0);
    std::vector<Color> colors(25, Color{0, 0, 0, 0});
    for (std::size_t tile = 0; tile < 3; ++tile) {
        values[tile] = 1;
        colors[tile] = kUnclaimedColor;
    }
    EXPECT_EQ(receiver.values, values);
    EXPECT_EQ(receiver.colors, colors);
}

TEST(BoardScan, NullImageStillGivesTwentyFiveTiles) {
    EXPECT_FALSE(colorAtPixel({1, 1}, nullptr).has_value());
    // Without an image scanTiles still returns a full board, so its length says nothing about
    // whether a picture was read. The tiles look like those outside an image: W, class 0 and the
    // zero colour.
    const std::vector<ScannedTile> tiles = scanTiles(nullptr, DeviceProfile{});
    ASSERT_EQ(tiles.size(), 25u);
    for (const ScannedTile& tile : tiles) {
        EXPECT_EQ(tile.letter, 'W');
        EXPECT_EQ(tile.classified.valueClass, 0);
        EXPECT_EQ(tile.classified.color, (Color{0, 0, 0, 0}));
    }
}

}  // namespace
}  // namespace vellicor
