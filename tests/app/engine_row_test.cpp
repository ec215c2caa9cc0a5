// The engine in the window: its choice arrives on top of the list (which keeps its instant order)
// with its verdict in plain words, its tiles on the board when looked at; it thinks on its own
// threads, so the window goes on answering, and stops when a row is played or the board changes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include "app_test_support.h"
#include "board_view.h"
#include "engine_row.h"
#include "main_window.h"
#include "results_model.h"
#include "vellicor/platform/resources.h"

namespace vellicor::test {
namespace {

// Three unclaimed tiles spell "cat" (and "act"): taking them ends the game, 15 tiles to 10. No
// other word: the opponent's tiles are all open, so that the default reader places every owner.
const PaintedBoard kWinningBoard{QStringLiteral("CATQZ/JVXKW/YFPHM/BDGLN/RUEIO"),
                                 QStringLiteral("gggbB/brbrb/rbrbr/brbrb/rbrbr")};
const QStringList kWinningWords{QStringLiteral("cat"), QStringLiteral("act")};
const std::vector<int> kCatTiles{0, 1, 2};

// Early in a game, with a few hundred words: far more lines of play than a think gets to the end
// of, and its first ply searched at once.
const QString kEarlyOwners = QStringLiteral("ggggg/gbggg/ggggg/gggrg/ggggg");
const PaintedBoard kOpenBoard{kBoard.letters, kEarlyOwners};
const PaintedBoard kOtherBoard{QStringLiteral("TRAPS/LINED/MOVES/CHUGS/BAKER"), kEarlyOwners};

// The bundled list's words that either board spells, at most limit of each.
QStringList wordsOfTheOpenBoards(int limit) {
    QFile list(QDir(resourcesFolder()).filePath(QStringLiteral("en.txt")));
    EXPECT_TRUE(list.open(QIODevice::ReadOnly));
    QStringList words;
    for (const PaintedBoard& board : {kOpenBoard, kOtherBoard}) {
        const QString letters = QString(board.letters).remove(QLatin1Char('/')).toLower();
        int taken = 0;
        list.seek(0);
        while (!list.atEnd() && taken < limit) {
            const QString word = QString::fromUtf8(list.readLine()).trimmed().toLower();
            QString left = letters;
            bool spelled = word.size() >= 2;
            for (const QChar letter : word) {
                const qsizetype at = left.indexOf(letter);
                spelled = spelled && at >= 0;
                if (at >= 0)
                    left.remove(at, 1);
            }
            if (spelled) {
                words << word;
                ++taken;
            }
        }
    }
    return words;
}

// Long enough to be still thinking when the test looks; short enough for its first move to come
// soon (the engine first tries for a proof with a twentieth of an open board's budget).
constexpr double kLongThink = 60;

std::vector<int> sorted(std::vector<int> tiles) {
    std::sort(tiles.begin(), tiles.end());
    return tiles;
}

class EngineInWindow : public ::testing::Test {
  protected:
    // The app on one painted board; thinkSeconds: each think's budget.
    void launch(const PaintedBoard& board, const QStringList& words, double thinkSeconds) {
        workspace_.writeWords(words);
        workspace_.addPicture(QStringLiteral("IMG_0001.PNG"), paintedScreenshot(board));
        const AppSettings settings = settingsFor(workspace_);
        app_ = std::make_unique<RunningApp>(settings);
        // Before the think starts: it is queued behind the load and the first list.
        app_->game().setThinkSeconds(thinkSeconds);
        ASSERT_TRUE(app_->waitForDictionary());
        ASSERT_TRUE(app_->waitForFetches(1));
        ASSERT_TRUE(app_->game().session().knowsOwners());
    }

    GameController& game() { return app_->game(); }
    EngineRow& row() { return *app_->window().engineRow(); }

    // Until the think has a move (its first answers, before a whole ply is searched, have none).
    bool waitForMove() {
        return QTest::qWaitFor([&] { return game().engineAnswer() && game().engineAnswer()->move; },
                               kPatience);
    }
    bool waitForThinkEnd() {
        return QTest::qWaitFor([&] { return game().engineAnswer() && game().engineAnswer()->done; },
                               kPatience);
    }
    // The engine's move spells its word with the letters of the board shown.
    bool answerIsAboutTheBoardShown() {
        const std::optional<EngineAnswer>& answer = game().engineAnswer();
        if (!answer || !answer->move)
            return false;
        QString spelled;
        for (const int tile : answer->move->play.tiles)
            spelled += QLatin1Char(game().session().letter(tile));
        return spelled.toLower().toStdString() == answer->move->play.word;
    }

    Workspace workspace_;
    std::unique_ptr<RunningApp> app_;
};

TEST_F(EngineInWindow, AForcedWinArrivesOnTopWithItsVerdictAndItsTiles) {
    launch(kWinningBoard, kWinningWords, 30);
    ASSERT_TRUE(waitForThinkEnd());
    QCoreApplication::sendPostedEvents();

    const EngineAnswer& answer = *game().engineAnswer();
    EXPECT_EQ(answer.verdict, EngineVerdict::Win);
    ASSERT_TRUE(answer.move);
    EXPECT_EQ(sorted(answer.move->play.tiles), kCatTiles);
    EXPECT_TRUE(row().isVisibleTo(&app_->window()));
    EXPECT_TRUE(row().moveLabel()->text() == QStringLiteral("cat") ||
                row().moveLabel()->text() == QStringLiteral("act"))
        << row().moveLabel()->text().toStdString();
    EXPECT_EQ(row().verdictLabel()->text(), QStringLiteral("wins with this move"));
    EXPECT_TRUE(row().progressLabel()->text().startsWith(QStringLiteral("Searched to depth")))
        << row().progressLabel()->text().toStdString();
    EXPECT_FALSE(row().busyBar()->isVisibleTo(&row())) << "the think has ended";
    // Above the list, not in it: the list's first row is still its own.
    EXPECT_LT(row().geometry().bottom(), app_->window().tableView()->geometry().top());

    // Looked at (the focus, as from the keyboard), its tiles are outlined on the board.
    BoardView& board = *app_->window().boardView();
    row().setFocus();
    EXPECT_EQ(sorted(board.outlinedTiles()), kCatTiles);
    // Enter plays it: the word is the game's, and the engine waits for the opponent's move.
    QTest::keyClick(&row(), Qt::Key_Return);
    ASSERT_FALSE(game().playedEntries().isEmpty());
    EXPECT_TRUE(game().playedEntries().back().endsWith(QStringLiteral(", you (clicked)")));
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(game().engineAnswer());
    EXPECT_FALSE(game().engineThinking());
    EXPECT_EQ(row().progressLabel()->text(), QString::fromLatin1(EngineRow::kIdle));
    EXPECT_TRUE(row().moveLabel()->text().isEmpty());
}

TEST_F(EngineInWindow, ThinksBesideTheWindowAndStopsWhenARowIsPlayed) {
    launch(kOpenBoard, wordsOfTheOpenBoards(150), kLongThink);
    ASSERT_TRUE(waitForMove());
    ASSERT_TRUE(game().engineThinking()) << "a long budget: it goes on deepening";
    EXPECT_TRUE(row().busyBar()->isVisibleTo(&row()));
    EXPECT_TRUE(row().progressLabel()->text().startsWith(QStringLiteral("Thinking")))
        << row().progressLabel()->text().toStdString();
    EXPECT_TRUE(answerIsAboutTheBoardShown());

    // The window answers while it thinks: a call queued now runs, the think still going.
    bool ran = false;
    QTimer::singleShot(0, &app_->window(), [&] { ran = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran; }, kPatience));
    EXPECT_TRUE(game().engineThinking());

    // A row played: the think ends and nothing takes its place until the opponent's move.
    ResultsTableView& table = *app_->window().tableView();
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {},
                      table.visualRect(app_->window().resultsModel()->index(0, 0)).center());
    ASSERT_FALSE(game().playedEntries().isEmpty());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(game().engineThinking());
    EXPECT_FALSE(game().engineAnswer());
    EXPECT_FALSE(row().busyBar()->isVisibleTo(&row()));
    // The strip stays, saying so, and the list below does not move.
    EXPECT_EQ(row().progressLabel()->text(), QString::fromLatin1(EngineRow::kIdle));
}

TEST_F(EngineInWindow, ANewBoardStopsTheThinkAndStartsOneAboutIt) {
    launch(kOpenBoard, wordsOfTheOpenBoards(150), kLongThink);
    ASSERT_TRUE(waitForMove());
    ASSERT_TRUE(answerIsAboutTheBoardShown());

    workspace_.addPicture(QStringLiteral("IMG_0002.PNG"), paintedScreenshot(kOtherBoard));
    ASSERT_TRUE(app_->activate());
    ASSERT_EQ(game().session().letter(0), 'T');
    ASSERT_TRUE(waitForMove());
    EXPECT_TRUE(answerIsAboutTheBoardShown());
    EXPECT_TRUE(game().engineThinking());

    // The window closes at once while it thinks: the think is stopped, not waited for.
    app_->window().close();
    app_.reset();
}

}  // namespace
}  // namespace vellicor::test
