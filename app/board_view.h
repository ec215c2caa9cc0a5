// BoardView: the board view. It draws the board read from the latest screenshot, takes each
// new board from the board scan, lets the player correct a tile (click it, type its letter) and
// serves the results table, all on the main thread, forwarding to its BoardState. The dictionary
// loads on one thread of the view's own, started at creation and joined on destruction.
#pragma once

#include <QFont>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "results_model.h"
#include "vellicor/board_state.h"
#include "vellicor/platform/game_memory.h"
#include "vellicor/platform/game_store.h"
#include "vellicor/values/color.h"

class QDialog;

namespace vellicor {

class BoardView : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kTileSize = 64;
    static constexpr int kSide = 5 * kTileSize;
    static constexpr int kLetterDrop = 10;  // the letters sit 10 points below their tile's top

    // Starts loading the word lists of wordsFolder and shows the loading alert.
    BoardView(const QRect& frame, const QString& wordsFolder, const QFont& tileFont,
              QWidget* parent = nullptr);
    ~BoardView() override;

    // The board receiver's calls that reach the board view. A null array changes nothing.
    void setBackgroundColor(const OptionalColor& color);
    void setValueClasses(const std::vector<int>* values);
    void setColors(const std::vector<Color>* colors);
    void setCharacters(const std::vector<std::string>* letters);
    void setPosition(const std::optional<game::Position>& position);
    // Marks the tiles (bit i for tile i) that were read without confidence; called after the
    // board's letters.
    void setUnsureTiles(std::uint32_t tiles);
    // A new picture: the player's corrections of the last one, and a tile waiting for its
    // letter, no longer apply.
    void dropCorrections();

    // The letter colour that stands out on fill: black on light fills, white on dark ones (by
    // relative luminance); black without a fill, over the view's light background.
    static QColor letterColorFor(const std::optional<Color>& fill);

    // What the tool tip says over an unsure tile.
    static constexpr const char* kUnsureTip =
        "This letter may be misread: click the tile and type the letter it shows.";

    // The tile clicked and waiting for its letter, if any.
    [[nodiscard]] std::optional<int> pendingTile() const { return pendingTile_; }

    // Draws the whole board, whatever rect says: each tile's fill, then its letter, a frame on
    // each protected tile, and the outlined tiles of the move looked at, numbered in word order.
    void paintTiles(QPainter& painter, const QRect& rect) const;

    // Outlines the tiles of the move in row of the results table; -1 (or a row that holds no
    // move) outlines nothing.
    void showMoveOfRow(int row);
    // The tiles outlined, in word order.
    [[nodiscard]] const std::vector<int>& outlinedTiles() const { return outlined_; }

    // The results table's data source, and its delegate's tableView:playRowAt:.
    [[nodiscard]] ResultsModel* resultsModel() { return &model_; }
    void playRowAt(const QModelIndex& indexPath);

    [[nodiscard]] const BoardState& state() const { return state_; }

    // A game's memory: the played words of the game on screen, kept in folder's game files from
    // now on (without a call, for this run only).
    void rememberGamesIn(const QString& folder);
    [[nodiscard]] const GameMemory& memory() const { return memory_; }
    // One line on the game: the move read from the last board, and why the games cannot be
    // remembered when they cannot. Empty when there is nothing to say.
    [[nodiscard]] QString gameLine() const;
    // The words that may have made the last move, when more than one fits, and whose move it was.
    [[nodiscard]] const std::vector<std::string>& choices() const { return choices_; }
    [[nodiscard]] game::Side choiceSide() const { return choiceSide_; }
    // The player says which of choices() was played.
    void chooseWord(const std::string& word);
    // Takes back the last word marked played, by click or by inference; its words are listed
    // again.
    void undoLastWord();
    // The "Loading Dictionary" alert (myAlertView); it stays the view's child once dismissed.
    [[nodiscard]] QDialog* loadingAlert() const { return loadingAlert_; }
    [[nodiscard]] bool dictionaryLoaded() const { return dictionaryLoaded_; }

  signals:
    // The loading thread has read every word list and the search it queued has run.
    void dictionaryLoadEnded();
    // The game on screen, its played words, the move read or the choices changed.
    void gameChanged();

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    // The board state's host. A member rather than a base, so that the loading thread, which
    // calls it, never meets the view half-destroyed: the view joins the thread before any of its
    // members or bases go.
    class MainThreadHost final : public BoardHost {
      public:
        explicit MainThreadHost(BoardView& view) : view_(view) {}
        void queueOnMainThread(std::function<void()> task) override;
        void searchFinished() override;
        void repliesFound() override;
        // Through Qt's message handler, like the program's other log lines.
        void logLine(const std::string& line) override;

      private:
        BoardView& view_;
    };

    static constexpr int kProtectionFrame = 4;
    static constexpr int kOutlineWidth = 4;
    static constexpr int kBadgeSize = 18;
    [[nodiscard]] static QRect tileRect(int tile);
    void drawProtection(QPainter& painter) const;
    void drawOutlines(QPainter& painter) const;
    void searchFinished();
    void repliesFound();
    void loadDidEnd();
    // The board just handed over: its game found, its move read, its played words set aside.
    void readGame();
    void playedWordsChanged();
    void dismissLoadingAlert();
    void drawUnsureMark(QPainter& painter, int tile, const QColor& ink) const;
    void drawPendingMark(QPainter& painter, int tile, const QColor& ink) const;

    MainThreadHost host_{*this};
    BoardState state_{host_};
    ResultsModel model_{state_};
    QFont tileFont_;
    std::unique_ptr<GameStore> store_;
    GameMemory memory_{nullptr};
    std::optional<std::string> boardName_;  // the game of the board on screen
    bool gameUnread_ = false;               // a board arrived before the dictionary was whole
    QString moveLine_;
    std::vector<std::string> choices_;
    game::Side choiceSide_ = game::Side::Opponent;
    std::vector<int> outlined_;
    QDialog* loadingAlert_ = nullptr;  // owned as a child
    bool dictionaryLoaded_ = false;
    std::optional<int> pendingTile_;  // clicked, waiting for the letter typed
    std::thread loader_;              // last: started once everything it touches exists
};

}  // namespace vellicor
