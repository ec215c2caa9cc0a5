#include "results_model.h"

#include <QColor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace vellicor {

ResultsModel::ResultsModel(BoardState& state, QObject* parent)
    : QAbstractTableModel(parent), state_(state) {}

int ResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : state_.rowCount();
}

int ResultsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 3;
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= state_.rowCount())
        return {};
    const WordRecord& record = state_.rowAt(index.row());
    const game::Move* move = nullptr;
    if (state_.moveSearch() && static_cast<std::size_t>(index.row()) < state_.moves().size())
        move = &state_.moves()[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            if (index.column() == kWordColumn)
                return QString::fromStdString(record.word());
            if (index.column() == kScoreColumn)
                return QString::number(record.score());
            if (move == nullptr)
                return QString();
            return QStringLiteral("%1%2 \u2013 %3%4")
                .arg(move->wins() ? QStringLiteral("\u2605 ") : QString())
                .arg(game::tileCount(move->play.after.player))
                .arg(game::tileCount(move->play.after.opponent))
                .arg(move->opponentCanWin() ? QStringLiteral(" !") : QString());
        case Qt::ForegroundRole:
            if (index.column() != kPositionColumn || move == nullptr)
                return {};
            if (move->wins())
                return QColor(0, 120, 40);
            if (move->opponentCanWin())
                return QColor(190, 20, 20);
            return {};
        case Qt::ToolTipRole:
            if (move == nullptr)
                return {};
            if (move->wins())
                return QStringLiteral("Wins the game.");
            if (move->opponentCanWin()) {
                return QStringLiteral("The opponent can win at once, with \u201c%1\u201d.")
                    .arg(QString::fromStdString(move->reply->word->word()));
            }
            if (move->reply) {
                return QStringLiteral(
                           "The opponent's best reply, \u201c%1\u201d, leaves %2 \u2013 %3.")
                    .arg(QString::fromStdString(move->reply->word->word()))
                    .arg(game::tileCount(move->reply->after.player))
                    .arg(game::tileCount(move->reply->after.opponent));
            }
            return {};
        case Qt::TextAlignmentRole:
            if (index.column() != kWordColumn) {
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            }
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

void ResultsModel::playRow(int row) {
    if (row < 0 || row >= state_.rowCount())
        return;
    // The record leaves the results inside the removal, so that the view counts one row less.
    beginRemoveRows({}, row, row);
    state_.playRow(row);
    endRemoveRows();
}

void ResultsModel::reloadData() {
    // The board state has already replaced its results; nothing reads the model in between.
    beginResetModel();
    endResetModel();
}

ResultsTableView::ResultsTableView(const QRect& frame, QWidget* parent) : QTableView(parent) {
    setGeometry(frame);
    setShowGrid(false);
    setWordWrap(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(kRowHeight);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setStyleSheet(QStringLiteral(
        // The text colour on the view, not the items, so that a row's own colour (a win, a
        // warning) shows through.
        "QTableView { background: white; color: black; }"
        "QTableView::item { padding: 0 14px; border-bottom: 1px solid #e4e4e4; }"
        "QTableView::item:selected { background: #d9d9d9; }"));
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        emit rowTouched(index);
        // The touched row is gone; the selection must not wander onto the row that took its place.
        clearSelection();
    });
    // Hovering a row shows its move on the board, as moving the selection onto it does.
    setMouseTracking(true);
    connect(this, &QAbstractItemView::entered, this, [this](const QModelIndex& index) {
        hoveredRow_ = index.isValid() ? index.row() : -1;
        lookAtRows();
    });
}

bool ResultsTableView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Leave) {
        hoveredRow_ = -1;
        lookAtRows();
    }
    return QTableView::viewportEvent(event);
}

void ResultsTableView::lookAtRows() {
    const int rows = model() != nullptr ? model()->rowCount() : 0;
    int row = hoveredRow_ >= 0 && hoveredRow_ < rows ? hoveredRow_ : -1;
    if (row < 0 && selectionModel() != nullptr && selectionModel()->hasSelection() &&
        currentIndex().isValid())
        row = currentIndex().row();
    // Sent again after the rows change: the same row number may now hold another move.
    emit rowLookedAt(row);
}

void ResultsTableView::setModel(QAbstractItemModel* model) {
    QTableView::setModel(model);
    // A new board's list starts at its best words, not where the last board's was scrolled to.
    connect(model, &QAbstractItemModel::modelReset, this, &QAbstractItemView::scrollToTop);
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    horizontalHeader()->resizeSection(1, 50);
    horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
    horizontalHeader()->resizeSection(2, 104);
    if (model == nullptr)
        return;
    // The position column only while the rows are moves.
    const auto showPositions = [this, model] {
        const bool moves =
            model->rowCount() > 0 &&
            !model->index(0, ResultsModel::kPositionColumn).data().toString().isEmpty();
        setColumnHidden(ResultsModel::kPositionColumn, !moves);
    };
    showPositions();
    connect(model, &QAbstractItemModel::modelReset, this, showPositions);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { lookAtRows(); });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { lookAtRows(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { lookAtRows(); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { lookAtRows(); });
}

void ResultsTableView::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        currentIndex().isValid()) {
        event->accept();
        if (event->isAutoRepeat())
            return;  // a held key plays one word, not ten a second
        emit rowTouched(currentIndex());
        clearSelection();
        return;
    }
    QTableView::keyPressEvent(event);
}

void ResultsTableView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The first click of the pair has played its word; the second must not play the row below.
    secondClick_ = true;
    event->accept();
}

void ResultsTableView::mouseReleaseEvent(QMouseEvent* event) {
    if (secondClick_) {
        secondClick_ = false;
        event->accept();
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

}  // namespace vellicor
