// The whole board reading on screenshots that the game itself drew, against boards transcribed by
// eye in the folder's TRUTH.tsv.
#include <gtest/gtest.h>

#include <QString>
#include <cctype>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "truth_table.h"
#include "vellicor/platform/screenshot_file.h"
#include "vellicor/reading/board.h"

namespace vellicor {
namespace {

const std::string kScreensDir = VELLICOR_SCREENS_DIR;

using Screenshot = test::TruthRow;

std::vector<Screenshot> loadTruth() {
    return test::readTruthTable(kScreensDir);
}

// The default reader's board in the terms of the transcriptions.
struct Reading {
    std::string letters;
    std::string values;
    std::optional<Position> position;
};

Reading readDefault(const ImageView& view, const DeviceProfile& profile) {
    const reading::Board board = reading::readBoardDefault(view, profile);
    EXPECT_TRUE(board.read()) << board.reason;
    Reading reading{{}, {}, board.position};
    for (const reading::Tile& tile : board.tiles) {
        reading.letters += tile.letter;
        reading.values += std::to_string(tile.valueClass());
    }
    return reading;
}

int agreement(const std::string& read, const std::string& truth) {
    int same = 0;
    for (std::size_t i = 0; i < read.size() && i < truth.size(); ++i)
        same += read[i] == truth[i];
    return same;
}

TEST(RealScreenshots, TruthListsDefaultBoardsOfBothSizes) {
    bool sawTall = false;
    bool sawShort = false;
    for (const Screenshot& shot : loadTruth()) {
        if (!shot.defaultColours)
            continue;
        EXPECT_EQ(shot.letters.size(), 25u) << shot.file;
        EXPECT_EQ(shot.values.size(), 25u) << shot.file;
        sawTall = sawTall || shot.height == 1136;
        sawShort = sawShort || shot.height == 960;
    }
    EXPECT_TRUE(sawTall && sawShort) << "no default boards of both sizes in " << kScreensDir;
}

class RealScreenshotTest : public ::testing::TestWithParam<Screenshot> {};

TEST_P(RealScreenshotTest, ReadsTheBoard) {
    const Screenshot& shot = GetParam();
    const DeviceProfile profile{static_cast<float>(shot.width) / 2,
                                static_cast<float>(shot.height) / 2, 2};
    const ScreenshotFile file =
        readScreenshot(QString::fromStdString(kScreensDir + "/" + shot.file), profile);
    ASSERT_EQ(file.status, ScreenshotFile::Status::Accepted) << file.error.toStdString();
    const ImageView view = viewOf(file.image);

    const Reading reading = readDefault(view, profile);
    ASSERT_EQ(reading.letters.size(), 25u);
    ASSERT_EQ(reading.values.size(), 25u);
    if (shot.defaultColours) {
        std::cout << "[ agreement ] " << shot.file << ": letters "
                  << agreement(reading.letters, shot.letters) << "/25, value classes "
                  << agreement(reading.values, shot.values) << "/25\n";
        EXPECT_EQ(reading.letters, shot.letters);
        EXPECT_EQ(reading.values, shot.values);
        // The owners follow from the colour classes, and the protection the game shades agrees
        // with the neighbour rule.
        ASSERT_TRUE(reading.position);
        EXPECT_EQ(roleCodes(*reading.position), shot.roles);
    } else {
        // Other themes are not what the classes and the dark test are made for: any letters,
        // but a letter and a value class for every tile.
        for (const char letter : reading.letters)
            EXPECT_TRUE(letter >= 'A' && letter <= 'Z');
        for (const char value : reading.values)
            EXPECT_TRUE(value >= '0' && value <= '2');
    }
}

std::string testNameOf(const ::testing::TestParamInfo<Screenshot>& info) {
    return test::testNameOfFile(info.param.file);
}

INSTANTIATE_TEST_SUITE_P(Screens, RealScreenshotTest, ::testing::ValuesIn(loadTruth()), testNameOf);

}  // namespace
}  // namespace vellicor
