#include "game_panel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QShortcut>
#include <QToolButton>

#include "board_view.h"

namespace vellicor {

namespace {

QString entryFor(const game::PlayedWord& word) {
    const QString who =
        word.by == game::Side::Player ? QStringLiteral("you") : QStringLiteral("opponent");
    return QStringLiteral("%1, %2 (%3)")
        .arg(QString::fromStdString(word.word).toUpper(), who,
             QString::fromUtf8(game::sourceName(word.source).data(),
                               static_cast<qsizetype>(game::sourceName(word.source).size())));
}

}  // namespace

GamePanel::GamePanel(BoardView& board, QWidget& table, QWidget* parent)
    : QWidget(parent), board_(board), table_(table), tableFrame_(table.geometry()) {
    setObjectName(QStringLiteral("gamePanel"));
    setAutoFillBackground(true);
    QPalette shade = palette();
    shade.setColor(QPalette::Window, QColor(242, 242, 242));
    setPalette(shade);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 4, 0);
    line_ = new QLabel(this);
    line_->setObjectName(QStringLiteral("gameLine"));
    line_->setTextFormat(Qt::PlainText);
    line_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    played_ = new QToolButton(this);
    played_->setObjectName(QStringLiteral("playedButton"));
    played_->setText(QStringLiteral("Played"));
    played_->setPopupMode(QToolButton::InstantPopup);
    menu_ = new QMenu(played_);
    played_->setMenu(menu_);
    connect(menu_, &QMenu::aboutToShow, this, &GamePanel::fillMenu);
    layout->addWidget(line_, 1);
    layout->addWidget(played_);

    choices_ = new QListWidget(parent);
    choices_->setObjectName(QStringLiteral("moveChoices"));
    choices_->hide();
    connect(choices_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        board_.chooseWord(item->data(Qt::UserRole).toString().toStdString());
    });

    // Ctrl+Z anywhere in the window, as the menu says.
    auto* undo = new QShortcut(QKeySequence::Undo, parent);
    connect(undo, &QShortcut::activated, &board_, &BoardView::undoLastWord);

    connect(&board_, &BoardView::gameChanged, this, &GamePanel::refresh);
    refresh();
}

void GamePanel::setTableFrame(const QRect& frame) {
    tableFrame_ = frame;
    place();
}

void GamePanel::place() {
    const QRect& area = tableFrame_;
    setGeometry(area.x(), area.bottom() + 1 - kHeight, area.width(), kHeight);
    constexpr int kRowHeight = 24;
    choices_->setGeometry(area.x(), y() - kChoiceRows * kRowHeight - 2, area.width(),
                          kChoiceRows * kRowHeight + 2);
    table_.setGeometry(tableFrame_.adjusted(0, 0, 0, isVisibleTo(parentWidget()) ? -kHeight : 0));
}

QStringList GamePanel::playedEntries() const {
    QStringList entries;
    if (const game::GameRecord* record = board_.memory().current()) {
        for (const game::PlayedWord& word : record->played())
            entries << entryFor(word);
    }
    return entries;
}

void GamePanel::refresh() {
    const QString text = board_.gameLine();
    line_->setText(text);
    line_->setToolTip(text);
    const bool game = board_.memory().current() != nullptr;
    setVisible(game || !text.isEmpty());
    place();
    played_->setEnabled(game);

    choices_->clear();
    for (const std::string& word : board_.choices()) {
        auto* item = new QListWidgetItem(QString::fromStdString(word).toUpper(), choices_);
        item->setData(Qt::UserRole, QString::fromStdString(word));
    }
    choices_->setVisible(choices_->count() > 0);
}

void GamePanel::fillMenu() {
    menu_->clear();
    const QStringList entries = playedEntries();
    if (entries.isEmpty()) {
        menu_->addAction(QStringLiteral("No word played in this game yet"))->setEnabled(false);
    }
    for (const QString& entry : entries)
        menu_->addAction(entry)->setEnabled(false);
    menu_->addSeparator();
    QAction* undo =
        menu_->addAction(QStringLiteral("Undo last word"), &board_, &BoardView::undoLastWord);
    undo->setShortcut(QKeySequence::Undo);
    undo->setShortcutContext(Qt::WidgetShortcut);  // the window's shortcut does the work
    undo->setEnabled(!entries.isEmpty());
}

}  // namespace vellicor
