// Activations on a real window: the newest screenshot of the album fills the table with its
// ranked words and redraws the board; touched words stay out; another picture raises the alert
// the first time it is seen; an empty album and an unreadable folder raise none.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "app_test_support.h"
#include "board_view.h"
#include "main_window.h"
#include "results_model.h"
#include "tile_font.h"

namespace vellicor::test {
namespace {

const QStringList kRanked{QStringLiteral("glib 6"), QStringLiteral("cats 4"),
                          QStringLiteral("cats 4"), QStringLiteral("cog 5"),
                          QStringLiteral("cat 3"),  QStringLiteral("ab 2")};

class Activation : public BoardLaunch {};

bool isDark(QRgb pixel) {
    return qRed(pixel) < 80 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
}

// The smallest rectangle holding every dark pixel of area.
QRect darkBox(const QImage& image, const QRect& area) {
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (isDark(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

TEST_F(Activation, ShowsTheRankedWordsAndTheBoard) {
    LogCapture log;
    RunningApp& app = launch();
    EXPECT_EQ(app.rows(), kRanked);
    EXPECT_EQ(log.lines(), (QStringList{QStringLiteral("Frage um Screenshot"),
                                        QStringLiteral("Erhalte Screenshot"),
                                        QStringLiteral("Fertig analysiert und angezeigt")}));

    BoardView* board = app.window().boardView();
    const QImage drawn = board->grab().toImage();
    ASSERT_EQ(drawn.size(), QSize(320, 320));
    // Tile 0 is an opponent's tile: its class's clean colour fills it, the black C sits on it.
    EXPECT_EQ(QColor(drawn.pixel(3, 3)), QColor(247, 153, 141));
    // Tile 6 (row 1, column 1), G on another opponent tile.
    EXPECT_EQ(QColor(drawn.pixel(64 + 3, 64 + 3)), QColor(247, 153, 141));
    // Tile 10, N on a protected player tile, inside the frame that marks its protection.
    EXPECT_EQ(QColor(drawn.pixel(8, 128 + 8)), QColor(0, 162, 253));
    // The letter: black, centred, its line box 10 points below the tile's top.
    const QRect letter = darkBox(drawn, QRect(0, 0, 64, 64));
    ASSERT_FALSE(letter.isEmpty());
    const QFontMetricsF metrics(tileFont(app.window().settings().resourcesFolder));
    const double capTop = BoardView::kLetterDrop + metrics.ascent() - metrics.capHeight();
    EXPECT_NEAR(letter.top(), capTop, 2.5);
    EXPECT_NEAR(letter.center().x(), 32, 2.5);
    EXPECT_GT(letter.height(), 20);
}

TEST_F(Activation, TouchedWordLeavesWithItsDuplicateAndPrefixes) {
    RunningApp& app = launch();
    ResultsTableView* table = app.window().tableView();
    ResultsModel* model = app.window().resultsModel();
    ASSERT_EQ(app.rows(), kRanked);

    // A click on the first "cats" row plays it: the other "cats" and the prefix "cat" go too.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(model->index(2, 0)).center());
    EXPECT_EQ(app.rows(), (QStringList{QStringLiteral("glib 6"), QStringLiteral("cog 5"),
                                       QStringLiteral("ab 2")}));
    // Return on the current row is a touch too.
    table->setCurrentIndex(model->index(0, 0));
    QTest::keyClick(table, Qt::Key_Return);
    // Moving the current row is not.
    QTest::keyClick(table, Qt::Key_Down);
    const QStringList played{QStringLiteral("cog 5"), QStringLiteral("ab 2")};
    EXPECT_EQ(app.rows(), played);
    EXPECT_EQ(app.game().playedEntries(), (QStringList{QStringLiteral("CATS, you (clicked)"),
                                                       QStringLiteral("GLIB, you (clicked)")}));

    // The same screenshot again: a fresh search, and the played words stay out.
    int resets = 0;
    QObject::connect(model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    ASSERT_TRUE(app.activate());
    EXPECT_GT(resets, 0);
    EXPECT_EQ(app.rows(), played);
}

// The picture read when it landed is taken as it is by the next activation only while its file
// stays as it was: the same name written again with another board shows that board.
TEST_F(Activation, APictureWrittenAgainUnderItsNameShowsItsNewBoard) {
    RunningApp& app = launch();
    ASSERT_EQ(app.rows(), kRanked);
    ASSERT_TRUE(app.activate());
    EXPECT_EQ(app.rows(), kRanked);

    // kBoard with an X on tile 6: neither glib nor cog.
    const PaintedBoard withX{QStringLiteral("CATSD/OXERB/NILUM/PHYKW/FVJQX"), kBoard.owners};
    workspace_.addPicture(QStringLiteral("a.png"), paintedScreenshot(withX));
    ASSERT_TRUE(app.activate());
    EXPECT_EQ(app.rows(), (QStringList{QStringLiteral("cats 4"), QStringLiteral("cats 4"),
                                       QStringLiteral("cat 3"), QStringLiteral("ab 2")}));
}

class NotAScreenshot : public BoardLaunch, public ::testing::WithParamInterface<QSize> {};

TEST_P(NotAScreenshot, RaisesTheErrorAlertOnceAndKeepsTheBoard) {
    RunningApp& app = launch();
    ASSERT_EQ(app.rows(), kRanked);
    EXPECT_TRUE(visibleMessageBoxes(QStringLiteral("Error")).isEmpty());

    QImage picture(GetParam(), QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    workspace_.addPicture(QStringLiteral("b.png"), picture);
    LogCapture log;
    ASSERT_TRUE(app.activate());

    const QList<QMessageBox*> alerts = visibleMessageBoxes(QStringLiteral("Error"));
    ASSERT_EQ(alerts.size(), 1);
    QMessageBox* alert = alerts.front();
    EXPECT_EQ(alert->text(),
              QStringLiteral("Last Photo is not a Screenshot of Vellicor.\nTo use this app make a "
                             "Screenshot of a running Vellicor game and return to this app."));
    ASSERT_EQ(alert->buttons().size(), 1);
    EXPECT_EQ(alert->buttons().front()->text().remove(QLatin1Char('&')), QStringLiteral("OK"));
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Frage um Screenshot")});
    EXPECT_EQ(app.rows(), kRanked);
    EXPECT_TRUE(app.status().contains(QStringLiteral("b.png"))) << app.status().toStdString();

    // More activations on the same picture do not stack identical alerts; OK closes the one.
    ASSERT_TRUE(app.activate());
    EXPECT_EQ(visibleMessageBoxes(QStringLiteral("Error")).size(), 1);
    QTest::mouseClick(alert->buttons().front(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return visibleMessageBoxes(QStringLiteral("Error")).isEmpty(); }, kPatience));

    // Once closed, the same picture raises no alert again; the status line still says it.
    ASSERT_TRUE(app.activate());
    ASSERT_TRUE(app.activate());
    EXPECT_TRUE(visibleMessageBoxes(QStringLiteral("Error")).isEmpty());
    EXPECT_TRUE(app.status().contains(QStringLiteral("b.png"))) << app.status().toStdString();

    // Another stray picture is new: the alert says it; a good board closes the alert still open
    // about it, and clears the status line.
    workspace_.addPicture(QStringLiteral("c.png"), picture);
    ASSERT_TRUE(app.activate());
    ASSERT_EQ(visibleMessageBoxes(QStringLiteral("Error")).size(), 1);
    workspace_.addPicture(QStringLiteral("d.png"), paintedScreenshot(kBoard));
    ASSERT_TRUE(app.activate());
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return visibleMessageBoxes(QStringLiteral("Error")).isEmpty(); }, kPatience));
    EXPECT_TRUE(app.status().isEmpty()) << app.status().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sizes, NotAScreenshot,
                         ::testing::Values(QSize(640, 1135), QSize(1136, 640), QSize(320, 568)),
                         [](const auto& test) {
                             return std::to_string(test.param.width()) + "x" +
                                    std::to_string(test.param.height());
                         });

// With the general reader, a picture of any size is read; one that shows no board keeps the alert's
// texts and gives the reason in its details.
struct NoBoardCase {
    const char* what;
    QSize size;
    Qt::GlobalColor fill;
};
void PrintTo(const NoBoardCase& c, std::ostream* out) {
    *out << c.what;
}

class AnySizePicture : public ::testing::TestWithParam<NoBoardCase> {};

TEST_P(AnySizePicture, WithoutABoardRaisesTheAlertWithTheReason) {
    Workspace workspace;
    workspace.writeWords(kWords);
    QImage picture(GetParam().size, QImage::Format_RGB32);
    picture.fill(GetParam().fill);
    workspace.addPicture(QStringLiteral("picture.png"), picture);
    AppSettings settings = settingsFor(workspace);
    settings.reader = reading::ReaderChoice::Auto;
    settings.sizePolicy = SizePolicy::AnySize;
    RunningApp app(settings);
    ASSERT_TRUE(app.waitForDictionary());
    ASSERT_TRUE(app.waitForFetches(1));

    const QList<QMessageBox*> alerts = visibleMessageBoxes(QStringLiteral("Error"));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.front()->text(),
              QStringLiteral("Last Photo is not a Screenshot of Vellicor.\nTo use this app make a "
                             "Screenshot of a running Vellicor game and return to this app."));
    EXPECT_TRUE(alerts.front()->detailedText().startsWith(QStringLiteral("no board found")))
        << alerts.front()->detailedText().toStdString();
    EXPECT_TRUE(app.rows().isEmpty());
    EXPECT_TRUE(app.status().startsWith(QStringLiteral("No board in this picture")))
        << app.status().toStdString();
}

// Black on the old phones' size is a picture that the default reader alone would read as a board
// of "G" tiles.
INSTANTIATE_TEST_SUITE_P(Pictures, AnySizePicture,
                         ::testing::Values(NoBoardCase{"WhiteNewerPhone", {750, 1334}, Qt::white},
                                           NoBoardCase{"BlackOldPhone", {640, 1136}, Qt::black}),
                         [](const auto& test) { return std::string(test.param.what); });

TEST(QuietActivation, EmptyAlbumRaisesNoAlertAndSaysWhatToDo) {
    Workspace workspace;
    workspace.writeWords(kWords);
    LogCapture log;
    RunningApp app(settingsFor(workspace));
    ASSERT_TRUE(app.waitForFetches(1));
    ASSERT_TRUE(app.waitForDictionary());
    EXPECT_TRUE(visibleMessageBoxes(QStringLiteral("Error")).isEmpty());
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Frage um Screenshot")});
    EXPECT_TRUE(app.rows().isEmpty());
    EXPECT_FALSE(app.game().session().board());
    EXPECT_TRUE(app.status().contains(QDir::toNativeSeparators(workspace.album())))
        << app.status().toStdString();
    EXPECT_TRUE(app.window().chooseAlbumButton()->isVisibleTo(&app.window()));
}

TEST(QuietActivation, AlbumThatCannotBeReadIsOnlyLogged) {
    Workspace workspace;
    workspace.writeWords(kWords);
    AppSettings settings = settingsFor(workspace);
    settings.albumFolder = workspace.album() + QStringLiteral("/missing");
    LogCapture log;
    RunningApp app(settings);
    ASSERT_TRUE(app.waitForFetches(1));
    EXPECT_TRUE(visibleMessageBoxes(QStringLiteral("Error")).isEmpty());
    ASSERT_EQ(log.lines().size(), 2);
    EXPECT_EQ(log.lines()[0], QStringLiteral("Frage um Screenshot"));
    EXPECT_TRUE(log.lines()[1].startsWith(QStringLiteral("error: ")));
    EXPECT_TRUE(log.lines()[1].contains(settings.albumFolder));
}

class OverlappingActivations : public BoardLaunch {};

TEST_F(OverlappingActivations, TheNewestOutcomeIsShown) {
    LogCapture log;
    RunningApp& app = start();
    // Two more activations before the launch fetch has delivered.
    app.application().becameActive();
    app.application().becameActive();
    ASSERT_TRUE(app.waitForFetches(3));
    ASSERT_TRUE(app.waitForDictionary());
    EXPECT_EQ(log.lines().count(QStringLiteral("Frage um Screenshot")), 3);
    // A fetch overtaken by a newer one is stopped and delivers nothing, however soon it lands:
    // the newest alone runs its scan.
    EXPECT_EQ(log.lines().count(QStringLiteral("Erhalte Screenshot")), 1);
    EXPECT_EQ(log.lines().count(QStringLiteral("Fertig analysiert und angezeigt")), 1);
    EXPECT_EQ(app.rows(), kRanked);
}

}  // namespace
}  // namespace vellicor::test
