// A whole game played through the window from its first board to its last, on a seeded board with
// the bundled English list: each side's real move, a screenshot painted of every board the player
// takes, and what the window said at each of them written to whole-game.txt in the working folder
// (the build folder under ctest). The player clicks the word played on some turns and not on
// others, and takes some screenshots of the own move alone; when the window asks which word made
// the last move the player clicks the true one. Each screenshot checks whose move the window
// says it is and that every move made since is among the moves it worked out. Under a real X
// server with a window manager; offscreen it skips.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextStream>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "game_flow_support.h"
#include "main_window.h"
#include "match.h"
#include "results_model.h"
#include "vellicor/platform/resources.h"

namespace vellicor::test {
namespace {

constexpr int kLeastTurns = 10;  // turns (the player's move and the reply) before either side ends
constexpr int kMostTurns = 30;
constexpr std::uint64_t kSeed = 20;
constexpr std::size_t kShortWord = 5;  // letters, for the first turns

// The tiles word takes for side on letters: for each letter the tile that gains most (one of the
// other side's that it can take, else an unclaimed one, else its own); nullopt when the board
// cannot spell it.
std::optional<TileMask> bestTiles(const std::string& word, const QString& letters,
                                  const Position& position, Side side) {
    const TileMask theirs = position.of(otherSide(side)) & ~position.protectedOf(otherSide(side));
    const TileMask order[] = {theirs, position.unclaimed(), kAllTiles};
    TileMask used = 0;
    for (const char c : word) {
        bool found = false;
        for (const TileMask kind : order) {
            for (int tile = 0; tile < kTiles && !found; ++tile) {
                if ((kind & tileBit(tile)) != 0 && (used & tileBit(tile)) == 0 &&
                    letters[tile] == QChar(c).toUpper()) {
                    used |= tileBit(tile);
                    found = true;
                }
            }
            if (found)
                break;
        }
        if (!found)
            return std::nullopt;
    }
    return used;
}

// The letter frequencies of the list, a to z.
std::vector<double> letterWeights(const QString& list) {
    std::vector<double> weights(26, 0.0);
    std::ifstream in(QFile::encodeName(list).toStdString());
    std::string word;
    while (std::getline(in, word)) {
        for (const char c : word) {
            if (c >= 'a' && c <= 'z')
                weights[static_cast<std::size_t>(c - 'a')] += 1;
        }
    }
    return weights;
}

TileMask maskOf(const std::vector<int>& tiles) {
    TileMask mask = 0;
    for (const int tile : tiles)
        mask |= tileBit(tile);
    return mask;
}

// The game refuses a word that is a played word or a prefix of one.
bool refused(const std::string& word, const std::vector<std::string>& played) {
    return std::any_of(played.begin(), played.end(),
                       [&](const std::string& p) { return p.starts_with(word); });
}

QString upper(const std::string& word) {
    return QString::fromStdString(word).toUpper();
}

struct Move {
    Side by;
    std::string word;
    TileMask tiles;
};

class WholeGame : public GameFlowTest {
  protected:
    // One line of the transcript: what the window said on the screenshot just taken.
    void say(const QString& taken) {
        const ResultsModel* model = app().window().resultsModel();
        QStringList top;
        for (int row = 0; row < std::min(2, model->rowCount()); ++row) {
            QString shown = model->index(row, ResultsModel::kWordColumn).data().toString() +
                            QLatin1Char(' ') +
                            model->index(row, ResultsModel::kScoreColumn).data().toString();
            const QString reply = model->index(row, ResultsModel::kReplyColumn).data().toString();
            if (!reply.isEmpty())
                shown += QStringLiteral(" (reply ") + reply + QLatin1Char(')');
            top << shown;
        }
        const QString turn = turnLine();
        transcript_ << QStringLiteral("%1 | %2%3 | top: %4")
                           .arg(taken, gameLine().isEmpty() ? QStringLiteral("-") : gameLine(),
                                turn.isEmpty() ? QString() : QStringLiteral(" | ") + turn,
                                top.isEmpty() ? QStringLiteral("-")
                                              : top.join(QStringLiteral("; ")));
    }

    // The screenshot of position after moves: landed, the last move chosen when asked, and
    // checked against the moves made.
    void takeScreenshot(const Position& position, const std::vector<Move>& moves,
                        const QString& taken) {
        ++shots_;
        ASSERT_TRUE(land(QStringLiteral("IMG_%1.png").arg(shots_, 4, 10, QLatin1Char('0')),
                         position, letters_))
            << taken.toStdString();
        const Session& session = app().game().session();
        if (!moves.empty()) {
            ASSERT_TRUE(session.lastTurn() && session.lastTurn()->since)
                << taken.toStdString() << ": " << gameLine().toStdString();
            const auto& since = *session.lastTurn()->since;
            EXPECT_EQ(since.size(), moves.size()) << taken.toStdString();
            for (std::size_t m = 0; m < std::min(since.size(), moves.size()); ++m) {
                EXPECT_EQ(since[m].by, moves[m].by) << taken.toStdString();
                // Past the explanations kept (the likeliest first) the true word may be missing:
                // the transcript says so.
                const bool found = std::find(since[m].words.begin(), since[m].words.end(),
                                             moves[m].word) != since[m].words.end();
                EXPECT_TRUE(found || session.lastTurn()->cut)
                    << taken.toStdString() << ": " << moves[m].word << " not worked out";
                if (!found)
                    missed_ << upper(moves[m].word);
            }
        }
        say(taken);
        if (!missed_.isEmpty()) {
            transcript_ << QStringLiteral(
                               "   %1 not among the explanations kept (too many to keep)")
                               .arg(missed_.join(QStringLiteral(", ")));
            missed_.clear();
        }
        if (!choiceWords().isEmpty() && !moves.empty()) {
            const QString truth = upper(moves.back().word);
            EXPECT_TRUE(choiceWords().contains(truth) || session.lastTurn()->cut)
                << truth.toStdString();
            if (chooseWord(truth))
                transcript_ << QStringLiteral("   chose %1 | %2").arg(truth, gameLine());
        }
        if (position.gameOver()) {
            // Over, whoever took the last tiles: no move is offered.
            EXPECT_EQ(turnLine(), gameOverLine(position)) << taken.toStdString();
            EXPECT_EQ(listedWords(), QStringList()) << taken.toStdString();
        } else if (!moves.empty()) {
            EXPECT_EQ(turnLine(), moves.back().by == Side::Opponent
                                      ? QStringLiteral("Your move")
                                      : QStringLiteral("Waiting for the opponent: take a "
                                                       "screenshot after their move"));
        }
        // Every word the window knows as played is out of the list, with its prefixes.
        const QStringList listed = listedWords();
        for (const game::PlayedWord& word : session.game()->played())
            EXPECT_FALSE(listed.contains(QString::fromStdString(word.word))) << word.word;
    }

    void TearDown() override {
        if (!transcript_.isEmpty()) {
            QFile out(QStringLiteral("whole-game.txt"));
            if (out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
                QTextStream(&out) << transcript_.join(QLatin1Char('\n')) << '\n';
        }
        GameFlowTest::TearDown();
    }

    // The opponent's move on position: among the words the board spells (the session lists them
    // all), the one that leaves it most tiles ahead; while keepGoing, of a short word that does not
    // end the game.
    // The board is never put back as the player's last screenshot showed it: a turn that changes
    // nothing in sight cannot be told from no turn at all.
    std::optional<Move> opponentsMove(const Position& position, const Position& shown,
                                      const Session& session,
                                      const std::vector<std::string>& played, bool keepGoing) {
        std::optional<Move> best;
        int bestMargin = -kTiles - 1;
        for (std::size_t i = 0; i < session.wordCount(); ++i) {
            const std::string word = session.word(i).word;
            if (refused(word, played) || (keepGoing && word.size() > kShortWord))
                continue;
            const auto tiles = bestTiles(word, letters_, position, Side::Opponent);
            if (!tiles)
                continue;
            const Position after = play(position, Side::Opponent, *tiles);
            if (after == position || after == shown || (keepGoing && after.gameOver()))
                continue;
            const int margin = tileCount(after.opponent) - tileCount(after.player);
            if (margin > bestMargin) {
                bestMargin = margin;
                best = Move{Side::Opponent, word, *tiles};
            }
        }
        return best;
    }

    QString letters_;
    QStringList transcript_;
    QStringList missed_;  // true words of the last screenshot's moves that were not worked out
    int shots_ = 0;
};

TEST_F(WholeGame, FromTheFirstBoardToTheLastThroughTheWindow) {
    const QString list = QDir(resourcesFolder()).filePath(QStringLiteral("en.txt"));
    const std::vector<arena::StartBoard> boards =
        arena::seededBoards(kSeed, 1, letterWeights(list));
    ASSERT_EQ(boards.size(), 1u);
    letters_ = QString::fromStdString(boards.front().letters).toUpper();
    ASSERT_TRUE(QFile::copy(list, QDir(workspace_.words()).filePath(QStringLiteral("en.txt"))));
    launch();
    transcript_ << QStringLiteral("Seed %1, board %2 (rows split by /), the bundled English list.")
                       .arg(kSeed)
                       .arg(QStringList{letters_.mid(0, 5), letters_.mid(5, 5), letters_.mid(10, 5),
                                        letters_.mid(15, 5), letters_.mid(20, 5)}
                                .join(QLatin1Char('/')));

    Position position;  // the game as it stands
    std::vector<std::string> played;
    takeScreenshot(position, {}, QStringLiteral("T0 first board"));
    int turn = 0;
    while (!position.gameOver() && turn < kMostTurns && !HasFatalFailure()) {
        ++turn;
        const Session& session = app().game().session();
        // The player's move: for the first turns the best row of a short word that does not
        // end the game (long words end a game on this list in two moves); then the best row.
        int chosen = -1;
        for (int row = 0; row < static_cast<int>(session.rowCount()); ++row) {
            const Row shown = session.row(static_cast<std::size_t>(row));
            if (!shown.move || refused(shown.word.word, played))
                continue;
            const Position mine = play(position, Side::Player, maskOf(shown.move->play.tiles));
            if (turn > kLeastTurns || (shown.word.word.size() <= kShortWord && !mine.gameOver())) {
                chosen = row;
                break;
            }
        }
        ASSERT_GE(chosen, 0) << "no move to play on turn " << turn;
        const Row row = session.row(static_cast<std::size_t>(chosen));
        const Move mine{Side::Player, row.word.word, maskOf(row.move->play.tiles)};
        played.push_back(mine.word);
        const Position afterMine = play(position, Side::Player, mine.tiles);
        const std::optional<Move> reply =
            opponentsMove(afterMine, position, session, played, turn <= kLeastTurns);
        if (reply)
            played.push_back(reply->word);
        // Turn kinds: clicked, then the reply's screenshot; not clicked; clicked, a screenshot
        // of the move alone, then one of the reply.
        const int kind = turn % 3;
        const QString name = QStringLiteral("T%1 you %2%3")
                                 .arg(turn)
                                 .arg(upper(mine.word), kind == 2 ? QStringLiteral(" (not clicked)")
                                                                  : QStringLiteral(" (clicked)"));
        if (kind != 2) {
            ASSERT_TRUE(clickRow(chosen)) << mine.word;
        }
        position = play(position, Side::Player, mine.tiles);
        std::vector<Move> moves{mine};
        if (kind == 0 || position.gameOver() || !reply) {
            takeScreenshot(position, moves, name);
            moves.clear();
            if (position.gameOver() || !reply)
                break;
        }
        const Move theirs = *reply;
        position = play(position, Side::Opponent, theirs.tiles);
        moves.push_back(theirs);
        takeScreenshot(position, moves,
                       (kind == 0 ? QStringLiteral("T%1").arg(turn) : name) +
                           QStringLiteral(", opponent ") + upper(theirs.word));
    }
    EXPECT_TRUE(position.gameOver()) << "the game did not end in " << kMostTurns << " turns";
    EXPECT_GE(turn, kLeastTurns);
    transcript_ << QStringLiteral("End after %1 turns: you %2 tiles, the opponent %3.")
                       .arg(turn)
                       .arg(tileCount(position.player))
                       .arg(tileCount(position.opponent));
}

}  // namespace
}  // namespace vellicor::test
