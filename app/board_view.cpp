#include "board_view.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>

namespace vellicor {

namespace {

QColor toQColor(const Color& color) {
    return QColor::fromRgbF(color.red, color.green, color.blue, color.alpha);
}

// Black letters unless white stands out better from the fill (the dark themes' tiles): the
// contrast of relative luminances, as the web's accessibility rules measure it. Every fill of the
// default colours keeps its black letters.
QColor letterColorOn(const std::optional<Color>& fill) {
    if (!fill)
        return Qt::black;
    const auto linear = [](float c) {
        const double v = c;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double luminance =
        0.2126 * linear(fill->red) + 0.7152 * linear(fill->green) + 0.0722 * linear(fill->blue);
    const double againstBlack = (luminance + 0.05) / 0.05;
    const double againstWhite = 1.05 / (luminance + 0.05);
    return againstWhite > againstBlack ? QColor(Qt::white) : QColor(Qt::black);
}

}  // namespace

BoardView::BoardView(const QFont& tileFont, QWidget* parent)
    : QWidget(parent), tileFont_(tileFont) {
    setObjectName(QStringLiteral("board"));
    setAccessibleName(QStringLiteral("Board"));
    setAccessibleDescription(QStringLiteral(
        "The board as read. Pick a tile with a click or the arrow keys and type its letter to "
        "correct it."));
    // No background until a board brings one: the screen behind shows through.
    setAutoFillBackground(false);
    // A click on a tile takes the keyboard, for the letter that corrects it; Tab reaches it too.
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(minimumSizeHint());
}

void BoardView::setLook(const BoardLook& look) {
    look_ = look;
    if (look_.background) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, toQColor(*look_.background));
        setPalette(palette);
        setAutoFillBackground(true);
    } else {
        setAutoFillBackground(false);
    }
    update();
}

void BoardView::setOutlinedTiles(std::vector<int> tiles) {
    if (tiles == outlined_)
        return;
    outlined_ = std::move(tiles);
    update();
}

void BoardView::dropPendingTile() {
    pendingTile_.reset();
    update();
}

QColor BoardView::letterColorFor(const std::optional<Color>& fill) {
    return letterColorOn(fill);
}

QRect BoardView::tileRect(int tile) {
    return {(tile % 5) * kTileSize, (tile / 5) * kTileSize, kTileSize, kTileSize};
}

std::optional<int> BoardView::tileAt(QPointF at) const {
    if (width() <= 0 || height() <= 0)
        return std::nullopt;
    const double x = at.x() * kSide / width();
    const double y = at.y() * kSide / height();
    if (x < 0 || y < 0 || x >= kSide || y >= kSide)
        return std::nullopt;
    return static_cast<int>(y) / kTileSize * 5 + static_cast<int>(x) / kTileSize;
}

void BoardView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Drawn at the phone's side and scaled: at 320 x 320 every pixel is the phone's.
    if (width() != kSide || height() != kSide) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(static_cast<double>(width()) / kSide, static_cast<double>(height()) / kSide);
    }
    paintTiles(painter);
}

void BoardView::paintTiles(QPainter& painter) const {
    painter.setFont(tileFont_);
    for (int tile = 0; tile < 25; ++tile)
        drawTile(painter, tile);
    drawProtection(painter);
    drawOutlines(painter);
}

void BoardView::drawTile(QPainter& painter, int tile) const {
    const TileLook& look = look_.tiles[static_cast<std::size_t>(tile)];
    const QRect square = tileRect(tile);
    if (look.fill)
        painter.fillRect(square, toQColor(*look.fill));
    const QColor ink = letterColorFor(look.fill);
    if (look.letter != 0) {
        painter.setPen(ink);
        // Without Qt::TextDontClip the letter is clipped to its rectangle.
        painter.drawText(square.translated(0, kLetterDrop),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                         QString(QChar::fromLatin1(look.letter)));
    }
    if (look.unsure)
        drawUnsureMark(painter, tile, ink);
    if (pendingTile_ == tile)
        drawPendingMark(painter, tile, ink);
}

void BoardView::drawUnsureMark(QPainter& painter, int tile, const QColor& ink) const {
    // A dashed frame inside the tile and a small question mark in its top-right corner: the
    // letter may be wrong, click the tile to put it right.
    const QRect square = tileRect(tile);
    painter.save();
    painter.setPen(QPen(ink, 2, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(square.adjusted(5, 5, -6, -6));
    QFont small = tileFont_;
    small.setPixelSize(14);
    painter.setFont(small);
    painter.setPen(ink);
    painter.drawText(QRect(square.right() - 19, square.top() + 7, 12, 16), Qt::AlignCenter,
                     QStringLiteral("?"));
    painter.restore();
}

void BoardView::drawPendingMark(QPainter& painter, int tile, const QColor& ink) const {
    // A solid frame: this tile takes the next letter typed.
    painter.save();
    painter.setPen(QPen(ink, 4));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(tileRect(tile).adjusted(2, 2, -2, -2));
    painter.restore();
}

void BoardView::drawProtection(QPainter& painter) const {
    // A protected tile is framed in a deeper shade of its own colour, as a wall round it.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int tile = 0; tile < 25; ++tile) {
        const TileLook& look = look_.tiles[static_cast<std::size_t>(tile)];
        if (!look.isProtected)
            continue;
        const QColor wall = look.fill ? toQColor(*look.fill).darker(150) : QColor(60, 60, 60);
        painter.setPen(QPen(wall, kProtectionFrame, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        const int inset = kProtectionFrame / 2;
        painter.drawRect(tileRect(tile).adjusted(inset, inset, -inset - 1, -inset - 1));
    }
    painter.restore();
}

void BoardView::drawOutlines(QPainter& painter) const {
    if (outlined_.empty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor outline(255, 176, 0);
    QFont numberFont = font();
    numberFont.setBold(true);
    numberFont.setPixelSize(kBadgeSize - 5);
    painter.setFont(numberFont);
    for (std::size_t i = 0; i < outlined_.size(); ++i) {
        const QRect square = tileRect(outlined_[i]);
        painter.setPen(QPen(outline, kOutlineWidth));
        painter.setBrush(Qt::NoBrush);
        const qreal inset = kOutlineWidth / 2.0 + 1;
        painter.drawRoundedRect(QRectF(square).adjusted(inset, inset, -inset, -inset), 6, 6);
        // The letter's place in the word, in a badge at the tile's lower left.
        const QRectF badge(square.left() + 4, square.bottom() - kBadgeSize - 3, kBadgeSize,
                           kBadgeSize);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(30, 30, 30));
        painter.drawEllipse(badge);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, QString::number(i + 1));
    }
    painter.restore();
}

bool BoardView::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    // Only an unsure tile explains itself; elsewhere any tip still showing goes.
    auto* help = static_cast<QHelpEvent*>(event);
    const std::optional<int> tile = tileAt(help->pos());
    if (tile && look_.tiles[static_cast<std::size_t>(*tile)].unsure) {
        QToolTip::showText(help->globalPos(), QString::fromLatin1(kUnsureTip), this);
    } else {
        QToolTip::hideText();
        event->ignore();
    }
    return true;
}

void BoardView::mousePressEvent(QMouseEvent* event) {
    const std::optional<int> tile = tileAt(event->position());
    if (event->button() != Qt::LeftButton || !look_.present || !tile) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A second click on the waiting tile takes the wait back.
    if (pendingTile_ == tile)
        pendingTile_.reset();
    else
        pendingTile_ = tile;
    setFocus(Qt::MouseFocusReason);
    update();
}

bool BoardView::movePendingTile(int key) {
    if (!look_.present)
        return false;
    int step = 0;
    switch (key) {
        case Qt::Key_Left:
            step = -1;
            break;
        case Qt::Key_Right:
            step = 1;
            break;
        case Qt::Key_Up:
            step = -5;
            break;
        case Qt::Key_Down:
            step = 5;
            break;
        default:
            return false;
    }
    const int from = pendingTile_.value_or(12 - step);  // the first press lands on the middle
    const int to = from + step;
    const bool sameRow = step == 1 || step == -1 ? to / 5 == from / 5 : true;
    if (to >= 0 && to < 25 && sameRow)
        pendingTile_ = to;
    update();
    return true;
}

void BoardView::keyPressEvent(QKeyEvent* event) {
    if (movePendingTile(event->key()))
        return;
    if (!pendingTile_) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        pendingTile_.reset();
        update();
        return;
    }
    const QString text = event->text();
    if (text.size() == 1 && text.front().isLetter() && text.front().toUpper().unicode() >= 'A' &&
        text.front().toUpper().unicode() <= 'Z') {
        const int tile = *pendingTile_;
        pendingTile_.reset();
        update();
        emit letterTyped(tile, static_cast<char>(text.front().toUpper().unicode()));
        return;
    }
    QWidget::keyPressEvent(event);
}

void BoardView::focusOutEvent(QFocusEvent* event) {
    // The wait ends when the player turns to another part of the screen, not when the window
    // loses or gains activation around the click.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
        reason == Qt::BacktabFocusReason) {
        pendingTile_.reset();
        update();
    }
    QWidget::focusOutEvent(event);
}

}  // namespace vellicor
