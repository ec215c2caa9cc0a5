// The results table: a thin model over the board state's table operations (one row per ranked
// word, the word and its score) and a table view that reports a click or Enter on a row as the
// player's touch. Main thread only.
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

    explicit ResultsModel(BoardState& state, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The player played the word in row: its record moves to the played words and the row goes.
    void didSelectRow(int row);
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

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool secondClick_ = false;  // the release that ends a double-click is not a touch
};

}  // namespace vellicor
