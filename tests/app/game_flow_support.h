// The player's side of the game-flow tests: boards of one game painted as screenshots and landed
// in the watched album, the player's switches to another window and back (through the X server and
// its window manager), clicks on words and choices, the Played menu and File > Open; and what the
// window says (the game's line, whose move it is, the words listed). Needs an X server with a
// window manager: the tests skip elsewhere. Main thread only.
#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>
#include <string_view>

#include "app_test_support.h"
#include "vellicor/values/position.h"

namespace vellicor::test {

// The letters of kBoard: 25 different ones, so that a word's letters name its tiles.
inline const QString kFlowLetters = QStringLiteral("CATSDOGERBNILUMPHYKWFVJQX");

// The tiles of word on letters (each letter once on the board; a missing one fails the test).
TileMask tilesOf(std::string_view word, const QString& letters = kFlowLetters);
// The position after side plays word there.
Position after(const Position& position, Side side, std::string_view word,
               const QString& letters = kFlowLetters);
// The screenshot of position as the game paints it: owners and protection from the position.
PaintedBoard boardAt(const Position& position, const QString& letters = kFlowLetters);
// What the whose-move line says once no tile of position is unclaimed: "The game is over: you
// won, 14 tiles to 11." (or the opponent won, or a draw).
QString gameOverLine(const Position& position);

class GameFlowTest : public ::testing::Test {
  protected:
    // Skips unless the application runs on an X server (xcb).
    void SetUp() override;
    void TearDown() override;

    // Launches on an empty, watched album with these words (the dictionary loaded).
    void start(const QStringList& words);
    // Launches with the word lists already in the workspace.
    void launch();
    RunningApp& app() { return *app_; }
    // The helper's settings on the workspace.
    [[nodiscard]] AppSettings settings() const;

    // Writes image into the album as name, whole at once (a hidden file renamed), modified now.
    bool landPicture(const QString& name, const QImage& image);
    // Lands the screenshot of position and waits until the window shows it, replies searched.
    bool land(const QString& name, const Position& position, const QString& letters = kFlowLetters);

    // The player switches to another application's window and back to the helper's, which reads
    // the album's newest picture; waits for that look to end.
    bool switchAwayAndBack();

    // Clicks the row of word in the list; false when it is not listed.
    bool clickWord(const QString& word);
    // Clicks row (0 the top one) and waits for its word to be played.
    bool clickRow(int row);
    // Clicks word among the choices for the last move; false when it is not offered.
    bool chooseWord(const QString& word);
    // Opens the Played button's menu and takes back the entry entry ("CATS, you (clicked)").
    bool takeBackFromPlayedMenu(const QString& entry);
    // File > Open (its shortcut), and path chosen in the dialog.
    bool openWithFileMenu(const QString& path);

    // What the window says: the game's line, whose move it is (empty while either is hidden),
    // the words listed (sorted), the choices offered, the Played menu's entries.
    QString gameLine();
    QString turnLine();
    QStringList listedWords();
    QStringList choiceWords();
    QStringList playedEntries();

    Workspace workspace_;
    std::unique_ptr<RunningApp> app_;

  private:
    bool activateWindow(const QString& id);

    QProcess elsewhere_;  // another application's window, started at the first switch
    QString elsewhereId_;
};

}  // namespace vellicor::test
