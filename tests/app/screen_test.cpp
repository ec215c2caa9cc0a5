// The one screen: at the device frame's size the banner, the results table and the board sit
// where the phone had them; a larger window grows the board; the menu bar carries the window's
// commands, and every control is reached with Tab and has a name.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QToolButton>
#include <QWidget>

#include "app_test_support.h"
#include "banner_view.h"
#include "board_view.h"
#include "game_panel.h"
#include "main_window.h"
#include "results_model.h"
#include "screen_layout.h"

namespace vellicor::test {
namespace {

// A widget's frame in the central area's coordinates.
QRect onScreen(QWidget* widget, MainWindow& window) {
    // The widgets sit in nested parents, so geometry() would be relative to each one's own parent;
    // mapping the origin gives frames that compare directly with those of ScreenLayout::arrange().
    return QRect(widget->mapTo(window.centralWidget(), QPoint(0, 0)), widget->size());
}

// The frames of a case stack without gaps over a width of 320: for height 568 the banner ends at
// 50, the table takes 198 down to 248, and the square board of 320 ends at 568.
struct FrameCase {
    int height;
    QRect banner;
    QRect table;
    QRect board;
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of FrameCase; a failure then names the height.
void PrintTo(const FrameCase& c, std::ostream* out) {
    *out << "H = " << c.height;
}

class PhoneFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(PhoneFrames, FollowTheDeviceFrameAndTheBoardGrowsWithTheWindow) {
    const FrameCase& frame = GetParam();
    Workspace workspace;
    workspace.writeWords({QStringLiteral("cat")});
    DeviceProfile profile;
    profile.frameHeight = static_cast<float>(frame.height);
    RunningApp app(settingsFor(workspace, profile));
    MainWindow& window = app.window();
    // As launched, before the album's outcome has anything to say over the list.
    window.findChild<QWidget*>(QStringLiteral("listColumn"))->layout()->activate();

    // These checks come before the wait for the fetch, since its outcome may put a status line
    // above the table and move it down.
    EXPECT_EQ(window.centralWidget()->size(), QSize(320, frame.height));
    EXPECT_EQ(onScreen(window.bannerView(), window), frame.banner);
    EXPECT_EQ(onScreen(window.tableView(), window), frame.table);
    EXPECT_EQ(onScreen(window.boardView(), window), frame.board);
    EXPECT_EQ(window.tableView()->verticalHeader()->defaultSectionSize(), 30);
    // Smaller than the phone's frame is allowed.
    EXPECT_EQ(window.centralWidget()->minimumSize(), ScreenLayout::kSmallest);
    // From here on only the board's frame is compared, so a status line over the list no longer
    // matters.
    ASSERT_TRUE(app.waitForFetches(1));

    // A large window: the board grows beside the list, drawn at its new size.
    window.resize(1366, 740 + window.menuBar()->height());
    // The resize leaves layout requests in the queue; delivering them here settles the frames
    // without running an event loop.
    QCoreApplication::sendPostedEvents();
    // The size is read back instead of assumed, so the expected frames follow the area the window
    // really got. At 1366 by 740 the list is 626 wide and the board a square of 740.
    const QSize central = window.centralWidget()->size();
    const vellicor::ScreenFrames frames = ScreenLayout::arrange(central);
    ASSERT_TRUE(frames.sideBySide);
    EXPECT_EQ(onScreen(window.boardView(), window), frames.board);
    EXPECT_GT(window.boardView()->width(), 320);
    // grab() renders the widget to a pixmap measured in device pixels, so this equality counts on
    // a device pixel ratio of 1.
    EXPECT_EQ(window.boardView()->grab().size(), frames.board.size());
}

// The 88 pixels between the two heights come out of the table alone, 198 against 110; banner and
// board keep their sizes.
INSTANTIATE_TEST_SUITE_P(
    Heights, PhoneFrames,
    ::testing::Values(FrameCase{568, {0, 0, 320, 50}, {0, 50, 320, 198}, {0, 248, 320, 320}},
                      FrameCase{480, {0, 0, 320, 50}, {0, 50, 320, 110}, {0, 160, 320, 320}}),
    [](const auto& test) { return "H" + std::to_string(test.param.height); });

TEST(Menus, CarryTheWindowsCommandsWithTheirKeys) {
    Workspace workspace;
    workspace.writeWords({QStringLiteral("cat")});
    RunningApp app(settingsFor(workspace));
    QStringList menus;
    // The menu bar's actions stand for its menus, in display order. Their text holds the & that
    // marks the mnemonic, removed here from a copy.
    for (QAction* menu : app.window().menuBar()->actions())
        menus << menu->text().remove(QLatin1Char('&'));
    EXPECT_EQ(menus, (QStringList{QStringLiteral("File"), QStringLiteral("Game"),
                                  QStringLiteral("View"), QStringLiteral("Help")}));
    struct Command {
        QKeySequence keys;
        const char* text;
    };
    for (const Command& command :
         {Command{QKeySequence::Open, "Open Screenshot\u2026"},
          Command{QKeySequence::Paste, "Paste Screenshot"}, Command{QKeySequence::Quit, "Quit"},
          Command{QKeySequence::Undo, "Undo Last Word"},
          Command{QKeySequence(Qt::CTRL | Qt::Key_Comma), "Preferences\u2026"},
          Command{QKeySequence(Qt::CTRL | Qt::Key_B), "Show Board After Move"}}) {
        bool found = false;
        // findChildren searches the whole tree below the window, so a command is found whichever
        // child object owns its action.
        for (QAction* action : app.window().findChildren<QAction*>()) {
            // Key and text must belong to the same action. An action can have several shortcuts,
            // so the expected one need only be among them.
            if (action->shortcuts().contains(command.keys) &&
                action->text().remove(QLatin1Char('&')) == QString::fromUtf8(command.text))
                found = true;
        }
        EXPECT_TRUE(found) << command.text;
    }
}

TEST(Keyboard, TabReachesTheListThePlayedButtonAndTheBoardEachNamed) {
    Workspace workspace;
    workspace.writeWords(kWords);
    workspace.addPicture(QStringLiteral("a.png"), paintedScreenshot(kBoard));
    RunningApp app(settingsFor(workspace));
    ASSERT_TRUE(app.waitForDictionary());
    ASSERT_TRUE(app.waitForFetches(1));
    MainWindow& window = app.window();
    QWidget* played = window.gamePanel()->playedButton();
    const QList<QWidget*> controls{window.tableView(), played, window.boardView()};
    for (QWidget* control : controls) {
        EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();
        // Qt::TabFocus is one bit of the policy: StrongFocus and WheelFocus contain it, ClickFocus
        // alone does not.
        EXPECT_TRUE(control->focusPolicy() & Qt::TabFocus) << control->objectName().toStdString();
    }
    // The next control Tab stops at after each one.
    const auto nextStop = [&](QWidget* from) {
        // The focus chain is a ring of all the window's widgets, including those Tab passes over,
        // hence the filter on policy, enabled state and visibility. Coming back to the start ends
        // the loop, and from itself is returned when there is no other stop.
        QWidget* next = from->nextInFocusChain();
        while (next != from && !((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() &&
                                 next->isVisibleTo(&window)))
            next = next->nextInFocusChain();
        return next;
    };
    // A disabled button would be skipped, so this also needs the played button enabled, which is
    // why the dictionary and the board are awaited first.
    EXPECT_EQ(nextStop(window.tableView()), played);
    EXPECT_EQ(nextStop(played), window.boardView());
}

TEST(Columns, SayWhatEachNumberIsAndTheOrder) {
    Workspace workspace;
    workspace.writeWords(kWords);
    workspace.addPicture(
        QStringLiteral("a.png"),
        paintedScreenshot({kBoard.letters, QStringLiteral("rgbgr/grbbg/Bgrbb/bbgrb/bbbbg")}));
    RunningApp app(settingsFor(workspace));
    ASSERT_TRUE(app.waitForDictionary());
    ASSERT_TRUE(app.waitForFetches(1));
    const ResultsModel* model = app.window().resultsModel();
    QStringList headers;
    // The headers are read from the model, so the reply column is listed even while the table
    // hides it.
    for (int column = 0; column < model->columnCount(); ++column)
        headers << model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(headers, (QStringList{QStringLiteral("Word"), QStringLiteral("Score"),
                                    QStringLiteral("After the move"),
                                    QStringLiteral("Opponent's best reply")}));
    EXPECT_TRUE(app.window().tableView()->horizontalHeader()->isVisibleTo(&app.window()));
    QLabel* legend = app.window().legend();
    EXPECT_TRUE(legend->isVisibleTo(&app.window()));
    EXPECT_TRUE(legend->text().contains(QString::fromLatin1(ResultsModel::kOrder)));
    EXPECT_TRUE(legend->text().contains(QStringLiteral("\u2605")));
    EXPECT_TRUE(legend->text().contains(QStringLiteral("!")));
    // At the phone's width the reply keeps to its tool tip; a wider window gives it a column.
    EXPECT_TRUE(app.window().tableView()->isColumnHidden(ResultsModel::kReplyColumn));
    app.window().resize(700, 700);
    // The new width reaches the table through posted layout events; without this the column could
    // still be in its narrow state when checked.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(app.window().tableView()->isColumnHidden(ResultsModel::kReplyColumn));
}

}  // namespace
}  // namespace vellicor::test
