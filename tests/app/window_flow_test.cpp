// The window over a player's session: a picture the player opened stays until the album has a
// newer one, the window's size and place are kept for the next run, and under a window manager a
// maximised window gives the board the room.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <filesystem>

#include "app_test_support.h"
#include "board_view.h"
#include "main_window.h"
#include "results_model.h"
#include "screen_layout.h"

namespace vellicor::test {
namespace {

// kBoard with its C and X swapped: another game, told apart by its first tile.
const PaintedBoard kOtherBoard{QStringLiteral("XATSD/OGERB/NILUM/PHYKW/FVJQC"), kBoard.owners};

class ChosenPicture : public BoardLaunch {};

TEST_F(ChosenPicture, StaysUntilTheAlbumHasANewerOne) {
    RunningApp& app = launch();
    ASSERT_EQ(app.game().session().letter(0), 'C');

    QTemporaryDir elsewhere;
    const QString opened = elsewhere.filePath(QStringLiteral("shot.png"));
    ASSERT_TRUE(paintedScreenshot(kOtherBoard).save(opened, "PNG"));
    const int before = app.fetchesEnded();
    app.window().readPictureFile(opened);
    ASSERT_TRUE(app.waitForFetches(before + 1));
    EXPECT_EQ(app.game().session().letter(0), 'X');

    // Switching back to the window reads the album, whose newest picture is older: it stays.
    ASSERT_TRUE(app.activate());
    EXPECT_EQ(app.game().session().letter(0), 'X');
    EXPECT_TRUE(visibleMessageBoxes(QStringLiteral("Error")).isEmpty());

    // A screenshot taken since is the album's newest and newer than the one opened: it shows.
    workspace_.addPicture(QStringLiteral("b.png"), paintedScreenshot(kBoard));
    namespace fs = std::filesystem;
    fs::last_write_time(
        fs::path(QFile::encodeName(QDir(workspace_.album()).filePath(QStringLiteral("b.png")))
                     .toStdString()),
        fs::file_time_type::clock::now() + std::chrono::seconds(5));
    ASSERT_TRUE(app.activate());
    EXPECT_EQ(app.game().session().letter(0), 'C');
}

// A screenshot that reaches the album with the modification time of its original (copied with
// it kept, as cp -p, rsync -t and photo syncs do, or moved in) arrived now: it is the one shown.
struct Arrival {
    const char* name;
    bool moved;
};
void PrintTo(const Arrival& arrival, std::ostream* out) {
    *out << arrival.name;
}

class OldTimedScreenshot : public BoardLaunch, public ::testing::WithParamInterface<Arrival> {};

TEST_P(OldTimedScreenshot, IsShownOnceItArrives) {
    RunningApp& app = launch();
    ASSERT_EQ(app.game().session().letter(0), 'C');

    namespace fs = std::filesystem;
    QTemporaryDir elsewhere;
    const QString made = GetParam().moved ? elsewhere.filePath(QStringLiteral("IMG_0001.PNG"))
                                          : QDir(workspace_.album()).filePath("IMG_0001.PNG");
    ASSERT_TRUE(paintedScreenshot(kOtherBoard).save(made, "PNG"));
    const fs::path file(QFile::encodeName(made).toStdString());
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(24));
    if (GetParam().moved) {
        fs::rename(
            file,
            QFile::encodeName(QDir(workspace_.album()).filePath("IMG_0001.PNG")).toStdString());
    }
    ASSERT_TRUE(app.activate());
    EXPECT_EQ(app.game().session().letter(0), 'X');
}

INSTANTIATE_TEST_SUITE_P(Ways, OldTimedScreenshot,
                         ::testing::Values(Arrival{"CopiedWithItsTime", false},
                                           Arrival{"MovedIn", true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(WindowPlace, IsKeptForTheNextRun) {
    Workspace workspace;
    workspace.writeWords(kWords);
    QTemporaryDir config;
    AppSettings settings = settingsFor(workspace);
    settings.preferencesFile = config.filePath(QStringLiteral("preferences.ini"));
    QSize kept;
    {
        RunningApp app(settings);
        app.window().resize(700, 600);
        kept = app.window().size();
        app.window().close();
    }
    RunningApp app(settings);
    EXPECT_EQ(app.window().size(), kept);
}

// Under a real window manager (the X server's, run by ctest with one; skipped offscreen).
class UnderWindowManager : public ::testing::Test {
  protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server with a window manager";
        workspace_.writeWords(kWords);
        workspace_.addPicture(
            QStringLiteral("a.png"),
            paintedScreenshot({kBoard.letters, QStringLiteral("rgbgr/grbbg/Bgrbb/bbgrb/bbbbg")}));
        settings_ = settingsFor(workspace_);
        settings_.preferencesFile = config_.filePath(QStringLiteral("preferences.ini"));
    }

    Workspace workspace_;
    QTemporaryDir config_;
    AppSettings settings_;
};

TEST_F(UnderWindowManager, MaximisedTheBoardGrowsBesideTheListAndWordsStayByTheirNumbers) {
    RunningApp app(settings_);
    ASSERT_TRUE(app.waitForDictionary());
    ASSERT_TRUE(app.waitForFetches(1));
    MainWindow& window = app.window();
    window.showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.width() > 1500; }, kPatience))
        << window.width() << "x" << window.height();
    QCoreApplication::sendPostedEvents();
    const ScreenFrames frames = ScreenLayout::arrange(window.centralWidget()->size());
    EXPECT_TRUE(frames.sideBySide);
    EXPECT_GT(window.boardView()->width(), 900);
    EXPECT_EQ(window.boardView()->width(), window.boardView()->height());
    // Each column as wide as its content: the word is not a screen's width from its score.
    EXPECT_LT(window.tableView()->columnWidth(ResultsModel::kWordColumn), 200);
    EXPECT_FALSE(window.tableView()->isColumnHidden(ResultsModel::kReplyColumn));
}

TEST_F(UnderWindowManager, TheWindowsSizeIsKeptForTheNextRun) {
    QSize kept;
    {
        RunningApp app(settings_);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app.window(), kPatience));
        app.window().resize(820, 640);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return app.window().size() == QSize(820, 640); }, kPatience));
        kept = app.window().size();
        app.window().close();
    }
    RunningApp app(settings_);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app.window(), kPatience));
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.window().size() == kept; }, kPatience))
        << app.window().width() << "x" << app.window().height();
}

}  // namespace
}  // namespace vellicor::test
