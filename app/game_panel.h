// GamePanel: the strip under the results table that speaks for the game: one line on the last
// move read and what the player did (or why nothing can be remembered), wrapped to the window's
// width, the words to choose from when several fit, and the "Played" menu with the game's played
// words (a click on one takes it back) and undo (also Ctrl+Z). It only shows and forwards; the
// controller holds the game. Main thread only.
#pragma once

#include <QWidget>

class QLabel;
class QListWidget;
class QMenu;
class QToolButton;

namespace vellicor {

class GameController;

class GamePanel : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kChoiceRows = 4;  // shown at once; more scroll

    GamePanel(GameController& game, QWidget* parent);

    [[nodiscard]] QLabel* line() const { return line_; }
    // Whose move it is ("Your move"), or who won ("The game is over: you won, 14 tiles to 11."),
    // above the line; hidden when the moves do not tell.
    [[nodiscard]] QLabel* turn() const { return turn_; }
    [[nodiscard]] QListWidget* choiceList() const { return choices_; }
    [[nodiscard]] QToolButton* playedButton() const { return played_; }
    // The game's played words and undo, as the Played button and the window's Game menu list them.
    [[nodiscard]] QMenu* playedMenu() const { return menu_; }
    // The played words as the menu lists them, oldest first: "CAT, you (clicked)".
    [[nodiscard]] QStringList playedEntries() const;

  private:
    void refresh();
    void fillMenu();

    GameController& game_;
    QLabel* turn_ = nullptr;
    QLabel* line_ = nullptr;
    QToolButton* played_ = nullptr;
    QMenu* menu_ = nullptr;
    QListWidget* choices_ = nullptr;
};

}  // namespace vellicor
