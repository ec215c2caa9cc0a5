// The results table: a model over the session's rows (one per ranked word, or per move while the
// board's owners are known: the word, its score, the tiles each side holds after it and the
// opponent's best reply) and a table view that reports a click or Enter on a row as the player's
// touch and the row the player looks at (hovered, or else selected). Main thread only.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QTableView>
#include <optional>
#include <vector>

#include "vellicor/session/session.h"

namespace vellicor {

class ResultsModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    static constexpr int kWordColumn = 0;
    static constexpr int kScoreColumn = 1;
    // "13 – 9": the player's tiles and the opponent's after the move, with a mark for a win
    // and a warning where the opponent can win at once; empty while the owners are not known.
    static constexpr int kPositionColumn = 2;
    // "cog, 12 – 8": the opponent's best reply and the tiles after it.
    static constexpr int kReplyColumn = 3;
    static constexpr int kColumns = 4;

    // The order of the rows, as the header and the legend say it.
    static constexpr const char* kOrder = "Best first, looking at the opponent's reply";

    // The marks' colours in the desktop's look: a win, and a move the opponent can answer with
    // a win (the engine's verdicts use them too).
    [[nodiscard]] static QColor winColor();
    [[nodiscard]] static QColor warningColor();

    explicit ResultsModel(const Session& session, QObject* parent = nullptr);
    // Reads session's rows from now on (the word lists were loaded again).
    void setSession(const Session& session);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The session's rows changed: the table reads them again.
    void reloadData();

  private:
    // The session's row, asked once per reload: a move's row lays its word out on the board.
    [[nodiscard]] const Row& rowAt(int row) const;
    [[nodiscard]] QVariant display(const Row& row, int column) const;
    [[nodiscard]] static QVariant tip(const Row& row);

    const Session* session_;
    mutable std::vector<std::optional<Row>>
        rows_;  // filled as the view asks; emptied by reloadData
};

class ResultsTableView : public QTableView {
    Q_OBJECT
  public:
    static constexpr int kRowHeight = 30;
    // Narrower than this, the reply has no column of its own (its tool tip still says it).
    static constexpr int kWidthForReplies = 440;

    explicit ResultsTableView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

  signals:
    // A click on a row, or a press of Enter/Return on the current row: one touch each. Moving the
    // selection is not a touch, nor is the second click of a double-click or a key's auto-repeat.
    void rowTouched(int row);
    // The row under the mouse, or else the current row; -1 for none.
    void rowLookedAt(int row);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void lookAtRows();
    void showColumns();

    int hoveredRow_ = -1;
    bool secondClick_ = false;  // the release that ends a double-click is not a touch
};

}  // namespace vellicor
