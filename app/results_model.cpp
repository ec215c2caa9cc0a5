#include "results_model.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace vellicor {

ResultsModel::ResultsModel(BoardState& state, QObject* parent)
    : QAbstractTableModel(parent), state_(state) {}

int ResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : state_.numberOfRows();
}

int ResultsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= state_.numberOfRows())
        return {};
    const QVWord& record = state_.resultAt(index.row());
    switch (role) {
        case Qt::DisplayRole:
            if (index.column() == kWordColumn)
                return QString::fromStdString(record.getWord());
            return QString::number(record.getWertigkeit());
        case Qt::TextAlignmentRole:
            if (index.column() == kScoreColumn) {
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            }
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

void ResultsModel::didSelectRow(int row) {
    if (row < 0 || row >= state_.numberOfRows())
        return;
    // The record leaves the results inside the removal, so that the view counts one row less.
    beginRemoveRows({}, row, row);
    state_.didSelectRow(row);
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
        "QTableView { background: white; }"
        "QTableView::item { padding: 0 14px; border-bottom: 1px solid #e4e4e4; color: black; }"
        "QTableView::item:selected { background: #d9d9d9; }"));
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        emit rowTouched(index);
        // The touched row is gone; the selection must not wander onto the row that took its place.
        clearSelection();
    });
}

void ResultsTableView::setModel(QAbstractItemModel* model) {
    QTableView::setModel(model);
    // A new board's list starts at its best words, not where the last board's was scrolled to.
    connect(model, &QAbstractItemModel::modelReset, this, &QAbstractItemView::scrollToTop);
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    horizontalHeader()->resizeSection(1, 64);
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
