/*
 * Shows the engine's answer as one framed row, and reports when the player looks at it or picks
 * it. Each call of showAnswer() rewrites the labels, tool tip and accessible description from the
 * answer given, or hides the row when there are no moves. Mouse and focus events meet in
 * setLookedAt(), which turns two ways of looking into one state and signals its changes. A click
 * or the Enter key emits touched(), but only while the last showAnswer() left playable_ true.
 */
#include "engine_row.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QProgressBar>
#include <QVBoxLayout>

#include "results_model.h"

namespace vellicor {

namespace {

QString wordOf(const EnginePlay& play) {
    // A pass is named by its flag, so its play.word is never read.
    return play.pass ? QStringLiteral("pass") : QString::fromStdString(play.play.word);
}

// "glib (you), cog (opponent), pass (you)": the line the engine expects.
QString lineText(const EngineAnswer& answer) {
    QStringList moves;
    for (const EnginePlay& play : answer.line) {
        moves << QStringLiteral("%1 (%2)").arg(wordOf(play), play.side == Side::Player
                                                                 ? QStringLiteral("you")
                                                                 : QStringLiteral("opponent"));
    }
    return moves.join(QStringLiteral(", "));
}

// A null answer returns at the first test, so the lines after it can dereference the pointer. In
// an English locale, depth 6 with 12345 nodes after 2.34 seconds reads "Searched to depth 6 ·
// 12,345 positions in 2.3 s" once thinking has ended.
QString progressText(const EngineAnswer* answer, bool thinking) {
    const QLocale locale;
    if (answer == nullptr || (answer->depth == 0 && thinking))
        return QStringLiteral("The engine is thinking\u2026");
    const QString searched = QStringLiteral("depth %1 \u00b7 %2 positions")
                                 .arg(answer->depth)
                                 .arg(locale.toString(static_cast<qulonglong>(answer->nodes)));
    if (thinking)
        return QStringLiteral("Thinking\u2026 %1").arg(searched);
    return QStringLiteral("Searched to %1 in %2 s")
        .arg(searched, locale.toString(answer->seconds, 'f', 1));
}

}  // namespace

EngineRow::EngineRow(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("engineRow"));
    setAccessibleName(QStringLiteral("Engine's move"));
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::AlternateBase);
    // A bar in the desktop's highlight down its left edge: the engine's, not one of the list's.
    setStyleSheet(
        QStringLiteral("#engineRow { border-left: 4px solid palette(highlight); "
                       "border-bottom: 1px solid palette(mid); }"
                       "#engineRow:focus { background: palette(midlight); }"));

    badge_ = new QLabel(QStringLiteral("Engine"), this);
    badge_->setObjectName(QStringLiteral("engineBadge"));
    QFont bold = badge_->font();
    bold.setBold(true);
    badge_->setFont(bold);
    badge_->setForegroundRole(QPalette::Highlight);
    move_ = new QLabel(this);
    move_->setObjectName(QStringLiteral("engineMove"));
    move_->setTextFormat(Qt::PlainText);
    move_->setFont(bold);
    verdict_ = new QLabel(this);
    verdict_->setObjectName(QStringLiteral("engineVerdict"));
    verdict_->setTextFormat(Qt::PlainText);
    verdict_->setWordWrap(true);
    // The Ignored policy drops the text's own width from the layout, so a long verdict wraps in
    // the space left over instead of widening the window.
    verdict_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    progress_ = new QLabel(this);
    progress_->setObjectName(QStringLiteral("engineProgress"));
    progress_->setTextFormat(Qt::PlainText);
    progress_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont small = progress_->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    progress_->setFont(small);
    busy_ = new QProgressBar(this);
    busy_->setObjectName(QStringLiteral("engineBusy"));
    busy_->setAccessibleName(QStringLiteral("The engine is thinking"));
    busy_->setRange(0, 0);  // no end known: the think deepens until its time is up
    busy_->setTextVisible(false);
    busy_->setFixedSize(48, 8);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(badge_);
    top->addWidget(move_);
    top->addWidget(verdict_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(8);
    bottom->addWidget(progress_, 1);
    bottom->addWidget(busy_, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 4, 8, 4);
    column->setSpacing(1);
    column->addLayout(top);
    column->addLayout(bottom);
    // Hidden explicitly, so showing the parent does not reveal an empty row; showAnswer() brings
    // it up.
    hide();
}

void EngineRow::showAnswer(const std::optional<EngineAnswer>& answer, bool thinking, bool playable,
                           bool moves) {
    // Set before the early return below, so the click and key handlers never work from an older
    // call's value.
    playable_ = playable && answer.has_value();
    if (!moves) {
        hide();
        // Losing focus through hide() can still leave the row looked at while hovered_ is true;
        // this call settles it to false, and emits nothing if it already was.
        setLookedAt(false);
        return;
    }
    busy_->setVisible(thinking);
    progress_->setText(!answer && !thinking ? QString::fromLatin1(kIdle)
                                            : progressText(answer ? &*answer : nullptr, thinking));
    // The think's first answers, before one ply is searched whole, have no move yet (no pass).
    if (!answer || (!answer->move && answer->depth == 0 && !answer->done)) {
        // The labels may still hold an earlier answer, which would otherwise look like the current
        // one.
        move_->clear();
        verdict_->clear();
        setToolTip({});
    } else {
        // Here a missing move does mean a pass: the search has finished a ply or is done. An
        // answer at depth 0 with done set and no move therefore shows "pass".
        move_->setText(answer->move ? wordOf(*answer->move) : QStringLiteral("pass"));
        verdict_->setText(QString::fromStdString(verdictText(*answer)));
        // This palette still carries the colour of the last verdict, so the neutral case takes its
        // colour from the row's palette; otherwise a win's colour would stay on an undecided
        // answer.
        QPalette colours = verdict_->palette();
        colours.setColor(QPalette::WindowText, answer->verdict == EngineVerdict::Win
                                                   ? ResultsModel::winColor()
                                               : answer->verdict == EngineVerdict::Loss
                                                   ? ResultsModel::warningColor()
                                                   : palette().color(QPalette::WindowText));
        verdict_->setPalette(colours);
        QString tip = QStringLiteral(
            "The engine's choice, searching ahead to the end where it "
            "can; the list below looks one reply ahead.");
        if (!answer->line.empty())
            tip += QStringLiteral("\nIts line: %1.").arg(lineText(*answer));
        if (answer->move && answer->move->words.size() > 1) {
            QStringList words;
            for (const std::string& word : answer->move->words)
                words << QString::fromStdString(word);
            tip += QStringLiteral("\nThe same tiles: %1.").arg(words.join(QStringLiteral(", ")));
        }
        // An answer is present in this branch, so playable equals playable_ and the tip promises a
        // click only when the handlers will act on it.
        tip += playable ? QStringLiteral("\nClick or press Enter to play it.")
                        : QStringLiteral("\nPlay it in the game: the list does not hold it.");
        setToolTip(tip);
    }
    // Read back from the labels, so it must follow every setText() above. The three-argument arg()
    // substitutes in one pass, so a percent sign in a label is not taken for a place marker.
    setAccessibleDescription(
        QStringLiteral("%1 %2. %3").arg(move_->text(), verdict_->text(), progress_->text()));
    show();
    // Its move may be another one now: whoever looks at it reads it again.
    if (lookedAt())
        emit lookedAtChanged(true);
}

void EngineRow::enterEvent(QEnterEvent* event) {
    QFrame::enterEvent(event);
    // Kept for focusOutEvent(), which has to know whether the mouse is still over the row.
    hovered_ = true;
    setLookedAt(true);
}

void EngineRow::leaveEvent(QEvent* event) {
    QFrame::leaveEvent(event);
    hovered_ = false;
    // Focus alone keeps the row looked at. If it is hovered and focused, the mouse leaving changes
    // nothing, and the later loss of focus sends the single lookedAtChanged(false).
    setLookedAt(hasFocus());
}

void EngineRow::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event);
    setLookedAt(true);
}

void EngineRow::focusOutEvent(QFocusEvent* event) {
    QFrame::focusOutEvent(event);
    setLookedAt(hovered_);
}

// Drops repeats, so gaining focus while hovered emits nothing more. That is why showAnswer() emits
// the signal itself when the content changes under an unchanged look.
void EngineRow::setLookedAt(bool looked) {
    if (looked == wasLookedAt_)
        return;
    // Stored before the signal, so a slot that leads back here compares against the new state.
    wasLookedAt_ = looked;
    emit lookedAtChanged(looked);
}

void EngineRow::mouseReleaseEvent(QMouseEvent* event) {
    // Acts on release inside the row, so a press can be taken back by dragging off before letting
    // go.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        playable_) {
        event->accept();
        emit touched();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void EngineRow::keyPressEvent(QKeyEvent* event) {
    // Key_Return is the main key and Key_Enter the keypad's. When the row is not playable, both go
    // on to the base class like any other key.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && playable_) {
        event->accept();
        // A held key repeats its press event. The repeats are accepted, so they do not travel on
        // to the parent, but only the first press emits touched().
        if (!event->isAutoRepeat())
            emit touched();
        return;
    }
    QFrame::keyPressEvent(event);
}

}  // namespace vellicor
