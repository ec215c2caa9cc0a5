// The window's arrangement: the phone's frames at the phone's sizes, a board that grows with the
// window, and the list beside the board once that gives the board more room.
#include <gtest/gtest.h>

#include "app_test_support.h"
#include "screen_layout.h"

namespace vellicor::test {
namespace {

struct ArrangeCase {
    const char* what;
    QSize area;
    QRect list;
    QRect board;
    bool sideBySide;
};
void PrintTo(const ArrangeCase& c, std::ostream* out) {
    *out << c.what;
}

class Arrange : public ::testing::TestWithParam<ArrangeCase> {};

TEST_P(Arrange, PlacesTheListAndASquareBoard) {
    const ArrangeCase& c = GetParam();
    const ScreenFrames frames = ScreenLayout::arrange(c.area);
    EXPECT_EQ(frames.list, c.list);
    EXPECT_EQ(frames.board, c.board);
    EXPECT_EQ(frames.sideBySide, c.sideBySide);
    EXPECT_TRUE(QRect(QPoint(0, 0), c.area).contains(frames.board));
    EXPECT_FALSE(frames.list.intersects(frames.board));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, Arrange,
    ::testing::Values(
        // The phone's frames: banner and table above the board at the foot.
        ArrangeCase{"Phone", {320, 568}, {0, 0, 320, 248}, {0, 248, 320, 320}, false},
        ArrangeCase{"OldPhone", {320, 480}, {0, 0, 320, 160}, {0, 160, 320, 320}, false},
        ArrangeCase{"Smallest", {240, 400}, {0, 0, 240, 160}, {0, 160, 240, 240}, false},
        // Taller only: the list takes the height, the board keeps the width.
        ArrangeCase{"TallAndNarrow", {320, 900}, {0, 0, 320, 580}, {0, 580, 320, 320}, false},
        // Wider too: the board grows, the list keeps a quarter under the banner.
        ArrangeCase{"Portrait", {600, 768}, {0, 0, 600, 229}, {30, 229, 539, 539}, false},
        ArrangeCase{"Laptop", {1366, 740}, {0, 0, 626, 740}, {626, 0, 740, 740}, true},
        ArrangeCase{"FullHd", {1920, 1050}, {0, 0, 870, 1050}, {870, 0, 1050, 1050}, true},
        // Wide and short: the list keeps its width, the board is as tall as the window.
        ArrangeCase{"WideAndShort", {800, 400}, {0, 0, 400, 400}, {400, 0, 400, 400}, true},
        // Beside, a board limited by the width sits in the middle of the height.
        ArrangeCase{"BesideAndTall", {700, 600}, {0, 0, 280, 600}, {280, 90, 420, 420}, true}),
    [](const auto& test) { return std::string(test.param.what); });

}  // namespace
}  // namespace vellicor::test
