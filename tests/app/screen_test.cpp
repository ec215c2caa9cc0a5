// The one screen: the window is the device frame, and the banner, the results table and the
// board view sit where the board scan expects the game's board.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QWidget>

#include "app_test_support.h"
#include "banner_view.h"
#include "board_view.h"
#include "game_panel.h"
#include "main_window.h"
#include "results_model.h"

namespace vellicor::test {
namespace {

struct FrameCase {
    int height;
    QRect banner;
    QRect table;
    QRect board;
};
void PrintTo(const FrameCase& c, std::ostream* out) {
    *out << "H = " << c.height;
}

class ScreenFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(ScreenFrames, FollowTheDeviceFrame) {
    const FrameCase& frame = GetParam();
    Workspace workspace;
    workspace.writeWords({QStringLiteral("cat")});
    DeviceProfile profile;
    profile.frameHeight = static_cast<float>(frame.height);
    RunningApp app(settingsFor(workspace, profile));
    MainWindow& controller = app.controller();

    QWidget* window = app.delegate().window();
    EXPECT_EQ(window->minimumSize(), QSize(320, frame.height));
    EXPECT_EQ(window->size(), QSize(320, frame.height));
    EXPECT_EQ(controller.view()->geometry(), QRect(0, 0, 320, frame.height));

    EXPECT_EQ(controller.bannerView()->geometry(), frame.banner);
    EXPECT_EQ(controller.tableView()->geometry(), frame.table);
    EXPECT_EQ(controller.boardView()->geometry(), frame.board);

    // Added in the order board view, banner, table: later siblings lie above earlier ones. The
    // status line (hidden unless something went wrong) lies over the table's top, the game's
    // strip and its choices over its foot.
    QList<QWidget*> order;
    for (QObject* child : controller.view()->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child))
            order << widget;
    }
    const QList<QWidget*> expected{controller.boardView(), controller.bannerView(),
                                   controller.tableView(), controller.statusLine(),
                                   controller.gamePanel(), controller.gamePanel()->choiceList()};
    EXPECT_EQ(order, expected);

    EXPECT_EQ(controller.tableView()->verticalHeader()->defaultSectionSize(), 30);
    ASSERT_TRUE(app.waitForFetches(1));

    // A larger window gives the list the room; the banner and the board keep their sizes, the
    // board its square at the bottom.
    window->resize(600, frame.height + 200);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(controller.tableView()->geometry(), QRect(0, 50, 600, frame.table.height() + 200));
    EXPECT_EQ(controller.boardView()->geometry(), QRect(140, frame.height + 200 - 320, 320, 320));
    EXPECT_EQ(controller.bannerView()->geometry(), QRect(140, 0, 320, 50));
}

INSTANTIATE_TEST_SUITE_P(
    Heights, ScreenFrames,
    ::testing::Values(FrameCase{568, {0, 0, 320, 50}, {0, 50, 320, 198}, {0, 248, 320, 320}},
                      FrameCase{480, {0, 0, 320, 50}, {0, 50, 320, 110}, {0, 160, 320, 320}}),
    [](const auto& test) { return "H" + std::to_string(test.param.height); });

}  // namespace
}  // namespace vellicor::test
