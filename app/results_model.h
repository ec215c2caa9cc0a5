// The results table: a thin model over the board state's table operations (one row per ranked
// word or move: the word, its score and, where the owners are known, the tiles each side holds
// after the move) and a table view that reports a click or Enter on a row as the player's touch
// and the row the player looks at (hovered, or else selected). Main thread only.
#pragma once

#include <QAbstractTableModel>
#include <QTableView>

#include "vellicor/board_state.h"

namespace vellicor {

class ResultsModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    static constexpr int kWordColumn = 0;
    static constexpr int kScoreColumn = 1;
    // "13 – 9": the player's tiles and the opponent's after the move, with a mark for a win
    // and a warning where the opponent can win at once; empty while the owners are not known.
    static constexpr int kPositionColumn = 2;

    explicit ResultsModel(BoardState& state, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The player played the word in row: its record moves to the played words and the row goes.
    void playRow(int row);
    // A search replaced the results (reloadData).
    void reloadData();

  private:
    BoardState& state_;
};

// Row height, no headers and no grid: one word per line with its score at the right.
class ResultsTableView : public QTableView {
    Q_OBJECT
  public:
    static constexpr int kRowHeight = 30;

    explicit ResultsTableView(const QRect& frame, QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

  signals:
    // A click on a row, or a press of Enter/Return on the current row: one touch each. Moving the
    // selection is not a touch, nor is the second click of a double-click or a key's auto-repeat.
    void rowTouched(const QModelIndex& index);
    // The row under the mouse, or else the current row; -1 for none.
    void rowLookedAt(int row);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void lookAtRows();

    int hoveredRow_ = -1;
    bool secondClick_ = false;  // the release that ends a double-click is not a touch
};

}  // namespace vellicor
