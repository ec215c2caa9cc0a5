// The window over a player's session: a picture the player opened stays until the album has a
// newer one, and the window's size and place are kept for the next run.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "app_test_support.h"
#include "main_window.h"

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
    fs::last_write_time(fs::path(QFile::encodeName(QDir(workspace_.album()).filePath(
                                     QStringLiteral("b.png")))
                                     .toStdString()),
                        fs::file_time_type::clock::now() + std::chrono::seconds(5));
    ASSERT_TRUE(app.activate());
    EXPECT_EQ(app.game().session().letter(0), 'C');
}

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

}  // namespace
}  // namespace vellicor::test
