// A picture the player chose stays until the album gets a newer one.
#include <gtest/gtest.h>

#include <QTimeZone>
#include <vector>

#include "picture_hold.h"

namespace vellicor::test {
namespace {

// Seconds after an arbitrary start; -1 for no time (no file in the album).
struct Look {
    int modified;
    bool shown;
};

struct HoldCase {
    const char* what;
    int chosenAt;  // -1: the player chose nothing
    std::vector<Look> looks;
    bool holdingAfter;
};
void PrintTo(const HoldCase& c, std::ostream* out) {
    *out << c.what;
}

class Hold : public ::testing::TestWithParam<HoldCase> {};

QDateTime at(int seconds) {
    return seconds < 0 ? QDateTime()
                       : QDateTime::fromSecsSinceEpoch(1'700'000'000 + seconds, Qt::UTC);
}

TEST_P(Hold, ShowsTheAlbumOnlyOnceItHasANewerPicture) {
    PictureHold hold;
    if (GetParam().chosenAt >= 0)
        hold.playerChose(at(GetParam().chosenAt));
    std::vector<bool> shown;
    std::vector<bool> expected;
    for (const Look& look : GetParam().looks) {
        shown.push_back(hold.albumMayShow(at(look.modified)));
        expected.push_back(look.shown);
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(hold.holding(), GetParam().holdingAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Looks, Hold,
    ::testing::Values(
        HoldCase{"NothingChosenFollowsTheAlbum", -1, {{5, true}, {-1, true}}, false},
        HoldCase{"OlderAlbumPicturesArePassedOver", 10, {{5, false}, {10, false}}, true},
        HoldCase{"EmptyAlbumKeepsTheChoice", 10, {{-1, false}}, true},
        HoldCase{"ANewerPictureEndsTheHold", 10, {{5, false}, {11, true}, {6, true}}, false}),
    [](const auto& test) { return std::string(test.param.what); });

}  // namespace
}  // namespace vellicor::test
