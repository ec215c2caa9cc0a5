#include "results_model.h"

#include <QColor>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>

namespace vellicor {

namespace {

QString tiles(int player, int opponent) {
    return QStringLiteral("%1 \u2013 %2").arg(player).arg(opponent);
}

}  // namespace

// Deeper on a light table and brighter on a dark one.
QColor ResultsModel::winColor() {
    const bool dark = QGuiApplication::palette().color(QPalette::Base).lightness() < 128;
    return dark ? QColor(110, 220, 130) : QColor(0, 120, 40);
}
QColor ResultsModel::warningColor() {
    const bool dark = QGuiApplication::palette().color(QPalette::Base).lightness() < 128;
    return dark ? QColor(255, 120, 110) : QColor(190, 20, 20);
}

ResultsModel::ResultsModel(const Session& session, QObject* parent)
    : QAbstractTableModel(parent), session_(&session) {}

void ResultsModel::setSession(const Session& session) {
    session_ = &session;
    reloadData();
}

int ResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(session_->rowCount());
}

int ResultsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant ResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        switch (section) {
            case kWordColumn:
                return QStringLiteral("Word");
            case kScoreColumn:
                return QStringLiteral("Score");
            case kPositionColumn:
                return QStringLiteral("After the move");
            case kReplyColumn:
                return QStringLiteral("Opponent's best reply");
            default:
                return {};
        }
    }
    if (role == Qt::ToolTipRole) {
        switch (section) {
            case kScoreColumn:
                return QStringLiteral("What the word scores on this board");
            case kPositionColumn:
                return QStringLiteral("%1: your tiles \u2013 the opponent's, after the move")
                    .arg(QString::fromLatin1(kOrder));
            case kReplyColumn:
                return QStringLiteral("The opponent's best answer, and the tiles after it");
            default:
                return QString::fromLatin1(kOrder);
        }
    }
    return {};
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || static_cast<std::size_t>(index.row()) >= session_->rowCount())
        return {};
    const Row& row = rowAt(index.row());
    const bool marks = index.column() == kPositionColumn && row.move;
    switch (role) {
        case Qt::DisplayRole:
            return display(row, index.column());
        case Qt::AccessibleTextRole:
            return display(row, index.column());
        case Qt::ForegroundRole:
            if (marks && row.move->wins)
                return winColor();
            if (marks && row.move->opponentCanWin)
                return warningColor();
            return {};
        case Qt::ToolTipRole:
            return tip(row);
        case Qt::TextAlignmentRole:
            if (index.column() == kScoreColumn || index.column() == kPositionColumn)
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

const Row& ResultsModel::rowAt(int row) const {
    const auto at = static_cast<std::size_t>(row);
    if (rows_.size() != session_->rowCount())
        rows_.assign(session_->rowCount(), std::nullopt);
    if (!rows_[at])
        rows_[at] = session_->row(at);
    return *rows_[at];
}

QVariant ResultsModel::display(const Row& row, int column) const {
    switch (column) {
        case kWordColumn:
            return QString::fromStdString(row.word.word);
        case kScoreColumn:
            return QString::number(row.word.score);
        case kPositionColumn: {
            if (!row.move)
                return QString();
            const MoveAnswer& move = *row.move;
            return QStringLiteral("%1%2%3")
                .arg(move.wins ? QStringLiteral("\u2605 ") : QString())
                .arg(tiles(move.play.playerTiles, move.play.opponentTiles))
                .arg(move.opponentCanWin ? QStringLiteral(" !") : QString());
        }
        case kReplyColumn: {
            if (!row.move || row.move->wins)
                return QString();
            // Only the best moves get a reply searched; the others say nothing rather than wait.
            if (!row.move->replySearched)
                return QString();
            if (!row.move->reply)
                return QStringLiteral("none");
            const Placement& reply = *row.move->reply;
            return QStringLiteral("%1, %2").arg(QString::fromStdString(reply.word),
                                                tiles(reply.playerTiles, reply.opponentTiles));
        }
        default:
            return {};
    }
}

QVariant ResultsModel::tip(const Row& row) {
    if (!row.move)
        return {};
    const MoveAnswer& move = *row.move;
    if (move.wins)
        return QStringLiteral("Wins the game.");
    if (move.opponentCanWin && move.reply) {
        return QStringLiteral("The opponent can win at once, with \u201c%1\u201d.")
            .arg(QString::fromStdString(move.reply->word));
    }
    if (move.opponentCanWin)
        return QStringLiteral("The opponent can win at once.");  // a row with no reply searched
    if (move.reply) {
        return QStringLiteral("The opponent's best reply, \u201c%1\u201d, leaves %2.")
            .arg(QString::fromStdString(move.reply->word),
                 tiles(move.reply->playerTiles, move.reply->opponentTiles));
    }
    return {};
}

void ResultsModel::reloadData() {
    // The session has already replaced its rows; nothing reads the model in between.
    beginResetModel();
    rows_.clear();
    endResetModel();
}

ResultsTableView::ResultsTableView(QWidget* parent) : QTableView(parent) {
    setObjectName(QStringLiteral("results"));
    setAccessibleName(QStringLiteral("Words and moves"));
    setAccessibleDescription(
        QStringLiteral("Best first. Enter or a click plays the word; the arrow keys show its tiles "
                       "on the board."));
    setShowGrid(false);
    setWordWrap(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(kRowHeight);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The desktop's own colours, light or dark, for the rows and the selected row alike: the
    // selected row keeps the text colour that goes with its highlight.
    setStyleSheet(QStringLiteral(
        "QTableView::item { padding: 0 10px; border-bottom: 1px solid palette(midlight); }"
        "QTableView::item:selected { background: palette(highlight); "
        "color: palette(highlighted-text); }"));
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (!index.isValid())
            return;
        emit rowTouched(index.row());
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

void ResultsTableView::showColumns() {
    if (model() == nullptr)
        return;
    // The position and the reply only while the rows are moves; the reply where there is room.
    const bool moves =
        model()->rowCount() > 0 &&
        !model()->index(0, ResultsModel::kPositionColumn).data().toString().isEmpty();
    setColumnHidden(ResultsModel::kPositionColumn, !moves);
    setColumnHidden(ResultsModel::kReplyColumn, !moves || width() < kWidthForReplies);
}

void ResultsTableView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    showColumns();
}

void ResultsTableView::setModel(QAbstractItemModel* model) {
    QTableView::setModel(model);
    if (model == nullptr)
        return;
    // A new board's list starts at its best words, not where the last board's was scrolled to.
    connect(model, &QAbstractItemModel::modelReset, this, &QAbstractItemView::scrollToTop);
    // Each column as wide as its content; the last takes what is left, so that a word stays
    // next to its numbers in a wide window.
    QHeaderView* header = horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Sized to the best rows, the ones shown first: every row would cost a layout each.
    header->setResizeContentsPrecision(40);
    header->setStretchLastSection(true);
    header->setMinimumSectionSize(40);
    showColumns();
    connect(model, &QAbstractItemModel::modelReset, this, [this] { showColumns(); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { lookAtRows(); });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { lookAtRows(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { lookAtRows(); });
}

void ResultsTableView::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        currentIndex().isValid()) {
        event->accept();
        if (event->isAutoRepeat())
            return;  // a held key plays one word, not ten a second
        emit rowTouched(currentIndex().row());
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
