// The default album: ~/Pictures while it has no Screenshots folder. A Screenshots folder made
// there while the helper runs becomes the album (at the next activation, or as soon as the album
// watcher sees it); an album the player chose stays. HOME is a temporary folder here.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "app_test_support.h"
#include "main_window.h"
#include "picture_feed.h"

namespace vellicor::test {
namespace {

// kBoard with its C and X swapped: the board of the Screenshots folder, told by its first tile.
const PaintedBoard kLaterBoard{QStringLiteral("XATSD/OGERB/NILUM/PHYKW/FVJQC"), kBoard.owners};

// HOME set to a folder of its own while it lives.
class TemporaryHome {
  public:
    TemporaryHome() : saved_(qgetenv("HOME")) { qputenv("HOME", QFile::encodeName(home_.path())); }
    ~TemporaryHome() { qputenv("HOME", saved_); }
    [[nodiscard]] QString path() const { return home_.path(); }

  private:
    QTemporaryDir home_;
    QByteArray saved_;
};

struct DefaultAlbumCase {
    const char* name;
    bool followDefault;  // no --album and none chosen
    bool watched;        // the album watcher sees the folder made; else an activation looks
    bool moves;
};

class DefaultAlbum : public ::testing::TestWithParam<DefaultAlbumCase> {};

TEST_P(DefaultAlbum, MovesToAScreenshotsFolderMadeWhileRunningUnlessChosen) {
    const DefaultAlbumCase& c = GetParam();
    TemporaryHome home;
    const QDir pictures(home.path() + QStringLiteral("/Pictures"));
    ASSERT_TRUE(pictures.mkpath(QStringLiteral(".")));
    ASSERT_EQ(defaultAlbumFolder(), pictures.path());
    ASSERT_TRUE(paintedScreenshot(kBoard).save(pictures.filePath(QStringLiteral("a.png")), "PNG"));

    Workspace workspace;
    workspace.writeWords(kWords);
    AppSettings settings = settingsFor(workspace);
    settings.albumFolder = pictures.path();
    settings.followDefaultAlbum = c.followDefault;
    RunningApp app(settings);
    ASSERT_TRUE(app.waitForDictionary());
    ASSERT_TRUE(app.waitForFetches(1));
    ASSERT_EQ(app.game().session().letter(0), 'C');
    app.setAlbumWatched(c.watched);

    ASSERT_TRUE(pictures.mkdir(QStringLiteral("Screenshots")));
    const QString screenshots = pictures.filePath(QStringLiteral("Screenshots"));
    ASSERT_TRUE(paintedScreenshot(kLaterBoard)
                    .save(QDir(screenshots).filePath(QStringLiteral("b.png")), "PNG"));
    if (c.watched) {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return app.window().feed().albumFolder() == screenshots &&
                       app.game().session().letter(0) == 'X';
            },
            kPatience));
        return;
    }
    ASSERT_TRUE(app.activate());
    EXPECT_EQ(app.window().feed().albumFolder(), c.moves ? screenshots : pictures.path());
    EXPECT_EQ(app.game().session().letter(0), c.moves ? 'X' : 'C');
}

INSTANTIATE_TEST_SUITE_P(Albums, DefaultAlbum,
                         ::testing::Values(DefaultAlbumCase{"AtTheNextActivation", true, false,
                                                            true},
                                           DefaultAlbumCase{"AsTheWatcherSeesIt", true, true, true},
                                           DefaultAlbumCase{"NotWhenChosen", false, false, false}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vellicor::test
