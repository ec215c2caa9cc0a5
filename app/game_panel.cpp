/*
 * Builds the panel's widgets once and fills them again from the controller on each gameChanged.
 * Clicks go the other way: a choice, a played word or the undo entry calls the controller, whose
 * gameChanged leads back to refresh(). The menu's entries are made only when it is about to open.
 */
#include "game_panel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "game_controller.h"

namespace vellicor {

GamePanel::GamePanel(GameController& game, QWidget* parent) : QWidget(parent), game_(game) {
    setObjectName(QStringLiteral("gamePanel"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::AlternateBase);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 2, 4, 2);
    column->setSpacing(2);
    turn_ = new QLabel(this);
    turn_->setObjectName(QStringLiteral("turnLine"));
    turn_->setTextFormat(Qt::PlainText);
    turn_->setWordWrap(true);
    QFont bold = turn_->font();
    bold.setBold(true);
    turn_->setFont(bold);
    turn_->hide();
    column->addWidget(turn_);
    auto* strip = new QHBoxLayout;
    line_ = new QLabel(this);
    line_->setObjectName(QStringLiteral("gameLine"));
    line_->setTextFormat(Qt::PlainText);
    line_->setWordWrap(true);
    // With its width hint ignored, a long line wraps inside the column and does not force it
    // wider.
    line_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    played_ = new QToolButton(this);
    played_->setObjectName(QStringLiteral("playedButton"));
    played_->setText(QStringLiteral("Played"));
    played_->setAccessibleName(QStringLiteral("Played words"));
    played_->setFocusPolicy(Qt::StrongFocus);  // Tab reaches it
    played_->setPopupMode(QToolButton::InstantPopup);
    menu_ = new QMenu(QStringLiteral("&Played Words"), played_);
    menu_->setToolTipsVisible(true);
    played_->setMenu(menu_);
    // The window's Game menu holds this same QMenu, so its entries are made here whichever way it
    // is opened.
    connect(menu_, &QMenu::aboutToShow, this, &GamePanel::fillMenu);
    strip->addWidget(line_, 1);
    strip->addWidget(played_, 0, Qt::AlignTop);
    column->addLayout(strip);

    // Under the line that asks, never over the moves.
    choices_ = new QListWidget(this);
    choices_->setObjectName(QStringLiteral("moveChoices"));
    choices_->setAccessibleName(QStringLiteral("Words that may have made the last move"));
    // Four rows of 24 pixels and 4 more make 100 pixels.
    choices_->setMaximumHeight(kChoiceRows * 24 + 4);
    choices_->hide();
    column->addWidget(choices_);
    // text() returns a copy, which matters: a choice leads through gameChanged to refresh(), which
    // deletes the list's items while choose() is still running.
    const auto choose = [this](QListWidgetItem* item) { game_.choose(item->text()); };
    connect(choices_, &QListWidget::itemClicked, this, choose);
    // Activation brings in the Enter key; itemClicked answers only to the mouse.
    connect(choices_, &QListWidget::itemActivated, this, choose);

    connect(&game_, &GameController::gameChanged, this, &GamePanel::refresh);
    // No signal has come yet, so the first state is fetched by hand.
    refresh();
}

QStringList GamePanel::playedEntries() const {
    return game_.playedEntries();
}

void GamePanel::refresh() {
    const QString text = game_.gameLine();
    line_->setText(text);
    line_->setToolTip(text);
    const QString turn = game_.turnLine();
    turn_->setText(turn);
    turn_->setVisible(!turn.isEmpty());
    const bool game = game_.inGame();
    // Without a game the panel still shows while either line has something to say, such as why
    // nothing can be remembered.
    setVisible(game || !text.isEmpty() || !turn.isEmpty());
    played_->setEnabled(game);

    choices_->clear();
    choices_->addItems(game_.choices());
    choices_->setVisible(choices_->count() > 0);
}

void GamePanel::fillMenu() {
    // Deletes the actions the menu owns, so no entry of an earlier opening remains with an
    // outdated index.
    menu_->clear();
    const QStringList entries = playedEntries();
    if (entries.isEmpty())
        menu_->addAction(QStringLiteral("No word played in this game yet"))->setEnabled(false);
    for (int index = 0; index < entries.size(); ++index) {
        // The captured index fits the list as it was when the menu opened; each opening builds the
        // entries anew.
        QAction* entry =
            menu_->addAction(entries[index], this, [this, index] { game_.removePlayed(index); });
        entry->setToolTip(QStringLiteral("Take this word back"));
    }
    menu_->addSeparator();
    QAction* undo =
        menu_->addAction(QStringLiteral("Undo last word"), &game_, &GameController::undoLastWord);
    // Here the key is only shown beside the entry. Two window-wide actions on one key would be
    // ambiguous, and Qt would then trigger neither.
    undo->setShortcut(QKeySequence::Undo);
    undo->setShortcutContext(Qt::WidgetShortcut);  // the window's Undo does the work
    undo->setEnabled(!entries.isEmpty());
}

}  // namespace vellicor
