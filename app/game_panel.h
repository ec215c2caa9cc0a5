// GamePanel: the strip at the foot of the results table that speaks for the game's memory: one
// line on the last move read (or why nothing can be remembered), the words to choose from when
// several fit, and the "Played" menu with the game's played words and undo (also Ctrl+Z). It only
// shows and forwards; the board view holds the memory. Main thread only.
#pragma once

#include <QWidget>

class QLabel;
class QListWidget;
class QMenu;
class QToolButton;

namespace vellicor {

class BoardView;

class GamePanel : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kHeight = 26;
    static constexpr int kChoiceRows = 4;  // shown at once; more scroll

    // Takes the bottom of table's frame in parent while it shows (the table gives up that much
    // height, so that no row hides under it); follows board.
    GamePanel(BoardView& board, QWidget& table, QWidget* parent);

    // The table's whole frame changed (the window was resized): the strip, its choices and the
    // table take their places in it again.
    void setTableFrame(const QRect& frame);

    [[nodiscard]] QLabel* line() const { return line_; }
    [[nodiscard]] QListWidget* choiceList() const { return choices_; }
    [[nodiscard]] QToolButton* playedButton() const { return played_; }
    // The played words as the menu lists them, oldest first: "CAT, you (clicked)".
    [[nodiscard]] QStringList playedEntries() const;

  private:
    void place();
    void refresh();
    void fillMenu();

    BoardView& board_;
    QWidget& table_;
    QRect tableFrame_;  // the table's whole frame
    QLabel* line_ = nullptr;
    QToolButton* played_ = nullptr;
    QMenu* menu_ = nullptr;
    QListWidget* choices_ = nullptr;  // a sibling, so that it may rise above the strip
};

}  // namespace vellicor
