// Whole turns of a game played through the window as a player plays them, under a real X server
// with a window manager: screenshots painted from the game's boards land in the watched album, the
// player switches to another window and back (each activation reads the album's newest picture),
// clicks words, chooses among the words that fit, takes a wrong click back from the Played menu and
// opens a picture from elsewhere. Each step checks what the player must see: the game's line,
// whose move it is, the words still listed and the ones the game has used up. Offscreen they skip.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>

#include "app_test_support.h"
#include "engine_row.h"
#include "game_flow_support.h"
#include "game_panel.h"
#include "main_window.h"
#include "picture_feed.h"
#include "results_model.h"

namespace vellicor::test {
namespace {

// glib and dog share G; ten and net are the same tiles; ab, why and rum stand apart.
const QStringList kFlowWords{QStringLiteral("cats"), QStringLiteral("cat"), QStringLiteral("rum"),
                             QStringLiteral("ten"),  QStringLiteral("net"), QStringLiteral("glib"),
                             QStringLiteral("dog"),  QStringLiteral("why"), QStringLiteral("ab")};

const QString kYourMove = QStringLiteral("Your move");
const QString kWaiting =
    QStringLiteral("Waiting for the opponent: take a screenshot after their move");

class GameFlow : public GameFlowTest {
  protected:
    void SetUp() override {
        GameFlowTest::SetUp();
        if (IsSkipped())
            return;
        start(kFlowWords);
    }
};

TEST_F(GameFlow, TheClickedWordThenTheOpponentsReply) {
    const Position start{};
    ASSERT_TRUE(land(QStringLiteral("1.png"), start));
    EXPECT_EQ(turnLine(), QString());  // the first board of a game: nobody can tell yet
    ASSERT_TRUE(listedWords().contains(QStringLiteral("cats")));

    ASSERT_TRUE(clickWord(QStringLiteral("cats")));
    EXPECT_EQ(turnLine(), kWaiting);
    EXPECT_FALSE(listedWords().contains(QStringLiteral("cats")));
    EXPECT_FALSE(listedWords().contains(QStringLiteral("cat")));  // its prefix, used up with it

    // Back in the window before the next screenshot: the same picture again changes nothing.
    ASSERT_TRUE(switchAwayAndBack());
    EXPECT_EQ(turnLine(), kWaiting);
    EXPECT_EQ(gameLine(), QString());

    const Position played = after(start, Side::Player, "cats");
    ASSERT_TRUE(land(QStringLiteral("2.png"), after(played, Side::Opponent, "rum")));
    EXPECT_EQ(gameLine(), QStringLiteral("You played CATS. The opponent played RUM."));
    EXPECT_EQ(turnLine(), kYourMove);
    EXPECT_EQ(listedWords(),
              (QStringList{QStringLiteral("ab"), QStringLiteral("dog"), QStringLiteral("glib"),
                           QStringLiteral("net"), QStringLiteral("ten"), QStringLiteral("why")}));
    EXPECT_EQ(playedEntries(), (QStringList{QStringLiteral("CATS, you (clicked)"),
                                            QStringLiteral("RUM, opponent (inferred)")}));
}

TEST_F(GameFlow, NoClickBothMovesAreInferredAndThePlayerChoosesTheReply) {
    const Position start{};
    ASSERT_TRUE(land(QStringLiteral("1.png"), start));
    // The player played GLIB without clicking it; the opponent answered with NET, whose tiles
    // spell TEN too.
    const Position played = after(start, Side::Player, "glib");
    ASSERT_TRUE(land(QStringLiteral("2.png"), after(played, Side::Opponent, "net")));
    EXPECT_EQ(gameLine(), QStringLiteral("You played GLIB. Which word was the opponent's move? "
                                         "Click it below."));
    EXPECT_EQ(turnLine(), kYourMove);
    QStringList choices = choiceWords();
    choices.sort();
    EXPECT_EQ(choices, (QStringList{QStringLiteral("NET"), QStringLiteral("TEN")}));
    EXPECT_FALSE(listedWords().contains(QStringLiteral("glib")));

    ASSERT_TRUE(chooseWord(QStringLiteral("NET")));
    EXPECT_EQ(gameLine(), QStringLiteral("The opponent played NET."));
    EXPECT_TRUE(choiceWords().isEmpty());
    EXPECT_EQ(turnLine(), kYourMove);
    const QStringList listed = listedWords();
    EXPECT_FALSE(listed.contains(QStringLiteral("net")));
    EXPECT_TRUE(listed.contains(QStringLiteral("ten")));  // not played: the game allows it
    EXPECT_EQ(playedEntries(), (QStringList{QStringLiteral("GLIB, you (inferred)"),
                                            QStringLiteral("NET, opponent (inferred)")}));
}

TEST_F(GameFlow, AWrongClickIsFlaggedAndTakenBackFromThePlayedMenu) {
    const Position start{};
    ASSERT_TRUE(land(QStringLiteral("1.png"), start));
    ASSERT_TRUE(clickWord(QStringLiteral("cats")));
    // The player played GLIB after all, and the opponent RUM.
    const Position played = after(start, Side::Player, "glib");
    ASSERT_TRUE(land(QStringLiteral("2.png"), after(played, Side::Opponent, "rum")));
    EXPECT_EQ(gameLine(),
              QStringLiteral("CATS does not fit this board: take it back if it was not played. "
                             "You played GLIB. The opponent played RUM."));
    EXPECT_EQ(turnLine(), kYourMove);
    EXPECT_FALSE(listedWords().contains(QStringLiteral("cats")));  // played until taken back

    ASSERT_TRUE(takeBackFromPlayedMenu(QStringLiteral("CATS, you (clicked)")));
    EXPECT_EQ(gameLine(), QStringLiteral("CATS is listed again."));
    EXPECT_EQ(listedWords(),
              (QStringList{QStringLiteral("ab"), QStringLiteral("cat"), QStringLiteral("cats"),
                           QStringLiteral("dog"), QStringLiteral("net"), QStringLiteral("ten"),
                           QStringLiteral("why")}));
    EXPECT_EQ(playedEntries(), (QStringList{QStringLiteral("GLIB, you (inferred)"),
                                            QStringLiteral("RUM, opponent (inferred)")}));
}

// The last unclaimed tiles taken, by the player's clicked word or the opponent's reply to it: the
// window says the game is over and who won in place of whose move it is, lists no word, says
// nothing of a board without words, and the engine neither thinks nor shows its strip.
struct EndCase {
    const char* name;
    const char* player;  // the letters of the tiles the player holds on the first board
    const char* reply;   // the opponent's reply to the player's DOG; none: DOG ends the game
    const char* gameLine;
    const char* turnLine;
};

class GameFlowEnd : public GameFlow, public ::testing::WithParamInterface<EndCase> {};

TEST_P(GameFlowEnd, SaysWhoWonAndListsNothing) {
    const EndCase& c = GetParam();
    const TileMask open = tilesOf("dog") | (c.reply ? tilesOf(c.reply) : 0);
    const TileMask mine = tilesOf(c.player);
    const Position start{mine, kAllTiles & ~mine & ~open};
    ASSERT_TRUE(land(QStringLiteral("1.png"), start));
    ASSERT_TRUE(clickWord(QStringLiteral("dog")));
    EXPECT_EQ(turnLine(), kWaiting);

    Position last = after(start, Side::Player, "dog");
    if (c.reply)
        last = after(last, Side::Opponent, c.reply);
    ASSERT_TRUE(last.gameOver());
    ASSERT_TRUE(land(QStringLiteral("2.png"), last));
    EXPECT_EQ(gameLine(), QString::fromLatin1(c.gameLine));
    EXPECT_EQ(turnLine(), QString::fromLatin1(c.turnLine));
    EXPECT_EQ(listedWords(), QStringList());
    EXPECT_EQ(app().status(), QString());
    // The think the board would have queued has had its turn.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(app().game().engineThinking());
    EXPECT_FALSE(app().game().engineAnswer());
    EXPECT_FALSE(app().window().engineRow()->isVisibleTo(&app().window()));

    // Back in the window, the same last board: still over.
    ASSERT_TRUE(switchAwayAndBack());
    EXPECT_EQ(turnLine(), QString::fromLatin1(c.turnLine));
    EXPECT_EQ(listedWords(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    LastTiles, GameFlowEnd,
    ::testing::Values(EndCase{"ByThePlayersWord", "catserbnilu", nullptr, "You played DOG.",
                              "The game is over: you won, 14 tiles to 11."},
                      EndCase{"ByTheOpponentsReply", "catserb", "why",
                              "You played DOG. The opponent played WHY.",
                              "The game is over: the opponent won, 10 tiles to 15."}),
    [](const auto& row) { return std::string(row.param.name); });

// A file that is no screenshot of the game lands in the album (the default album is the whole
// Pictures folder): the status line says so while it is the newest, the "Error" alert comes only
// the first time a picture is not a screenshot, and the board stays until the next screenshot.
struct StrayCase {
    const char* name;
    const char* file;
    bool photo;  // a camera's photo; else a file that is no picture
    const char* status;
};

class GameFlowStray : public GameFlow, public ::testing::WithParamInterface<StrayCase> {};

// Sky over a meadow, with a sun: nothing of a game.
QImage paintedPhoto(QSize size) {
    QImage photo(size, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(70, 130, 210));
    sky.setColorAt(0.6, QColor(190, 220, 250));
    sky.setColorAt(0.61, QColor(60, 150, 50));
    sky.setColorAt(1, QColor(30, 90, 20));
    painter.fillRect(photo.rect(), sky);
    painter.setBrush(QColor(255, 220, 90));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(size.width() * 3 / 4, size.height() / 5), size.width() / 10,
                        size.width() / 10);
    return photo;
}

TEST_P(GameFlowStray, IsSaidInTheStatusLineAndAlertedOnlyTheFirstTime) {
    const StrayCase& c = GetParam();
    const Position start{};
    ASSERT_TRUE(land(QStringLiteral("1.png"), start));
    const QStringList listed = listedWords();
    const QString file = QString::fromLatin1(c.file);
    if (c.photo) {
        ASSERT_TRUE(landPicture(file, paintedPhoto(QSize(640, 480))));
    } else {
        QFile notes(QDir(workspace_.album()).filePath(file));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("the shopping list\n");
    }
    const QString status = QString::fromLatin1(c.status);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app().status() == status; }, kPatience))
        << app().status().toStdString();
    if (c.photo) {
        QList<QMessageBox*> alerts;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !(alerts = visibleMessageBoxes(QStringLiteral("Error"))).isEmpty(); },
            kPatience));
        EXPECT_EQ(alerts.size(), 1);
        QTest::mouseClick(alerts.front()->buttons().front(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return visibleMessageBoxes(QStringLiteral("Error")).isEmpty(); }, kPatience));
    } else {
        EXPECT_TRUE(visibleMessageBoxes(QStringLiteral("Error")).isEmpty());
    }
    EXPECT_EQ(app().game().session().board()->position, start);  // the board stays
    EXPECT_EQ(listedWords(), listed);

    // Back in the window: the stray is still the newest; said again, alerted no more.
    ASSERT_TRUE(switchAwayAndBack());
    EXPECT_EQ(app().status(), status);
    EXPECT_TRUE(visibleMessageBoxes(QStringLiteral("Error")).isEmpty());

    // The next screenshot: the message goes with the stray.
    ASSERT_TRUE(land(QStringLiteral("2.png"), after(start, Side::Opponent, "dog")));
    EXPECT_EQ(app().status(), QString());
    EXPECT_EQ(gameLine(), QStringLiteral("The opponent played DOG."));
    EXPECT_EQ(turnLine(), kYourMove);
    EXPECT_TRUE(visibleMessageBoxes(QStringLiteral("Error")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Strays, GameFlowStray,
    ::testing::Values(StrayCase{"APhoto", "photo.jpg", true,
                                "The newest picture, photo.jpg, is not a screenshot of Vellicor: "
                                "take one in the game and come back."},
                      StrayCase{"NoPictureAtAll", "notes.png", false,
                                "The newest picture, notes.png, cannot be read; the board below "
                                "is from an earlier one."}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(GameFlow, AnOpenedPictureStaysUntilANewerAlbumPicture) {
    const Position start{};
    ASSERT_TRUE(land(QStringLiteral("1.png"), start));
    // The next screenshot came another way (saved elsewhere) and is opened with File > Open.
    QTemporaryDir elsewhere;
    const QString opened = elsewhere.filePath(QStringLiteral("from-the-phone.png"));
    const Position replied = after(start, Side::Opponent, "dog");
    ASSERT_TRUE(paintedScreenshot(boardAt(replied)).save(opened, "PNG"));
    ASSERT_TRUE(openWithFileMenu(opened));
    ASSERT_TRUE(QTest::qWaitFor([&] { return app().game().picturePath() == opened; }, kPatience));
    ASSERT_TRUE(app().waitForReplies());
    EXPECT_EQ(gameLine(), QStringLiteral("The opponent played DOG."));
    EXPECT_EQ(turnLine(), kYourMove);

    // Switching back to the window reads the album, whose newest picture is older: it stays.
    ASSERT_TRUE(switchAwayAndBack());
    EXPECT_EQ(app().game().picturePath(), opened);
    EXPECT_EQ(app().game().session().board()->position, replied);
    EXPECT_EQ(gameLine(), QStringLiteral("The opponent played DOG."));
    EXPECT_EQ(turnLine(), kYourMove);
    EXPECT_EQ(app().status(), QString());

    // The player's move, taken as a screenshot into the album: newer, so it shows.
    ASSERT_TRUE(land(QStringLiteral("2.png"), after(replied, Side::Player, "cats")));
    EXPECT_EQ(gameLine(), QStringLiteral("You played CATS."));
    EXPECT_EQ(turnLine(), kWaiting);
    EXPECT_FALSE(listedWords().contains(QStringLiteral("cats")));
}

}  // namespace
}  // namespace vellicor::test
