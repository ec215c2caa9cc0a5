/*
 * Paints a strip with a lettered tile at the left and the hint to its right, working the layout
 * out from the widget's current size on each paint and keeping no state between paints.
 */
#include "banner_view.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace vellicor {

namespace {

// The strip borrows the game's colours: a dark strip, a light-red opponent tile.
const QColor kStrip(38, 50, 72);
const QColor kTile(247, 153, 141);
const QColor kText(255, 255, 255);

}  // namespace

BannerView::BannerView(const QRect& frame, QWidget* parent) : QWidget(parent) {
    setGeometry(frame);
    // Qt no longer clears the background first, so paintEvent must cover every pixel; its opening
    // fillRect does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QString BannerView::houseHint() {
    return QStringLiteral("Take a screenshot in Vellicor, then switch here");
}

void BannerView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kStrip);
    painter.setRenderHint(QPainter::Antialiasing);

    // In a strip 50 high this leaves 10 pixels above and below.
    const QRectF tile(9, 10, 30, 30);
    QPainterPath tilePath;
    tilePath.addRoundedRect(tile, 4, 4);
    painter.fillPath(tilePath, kTile);
    QFont letterFont = font();
    letterFont.setPixelSize(21);
    letterFont.setWeight(QFont::Bold);
    painter.setFont(letterFont);
    painter.setPen(Qt::black);
    painter.drawText(tile, Qt::AlignCenter, QStringLiteral("V"));

    // The largest size at which the hint fits on its one line.
    const QRectF textArea(tile.right() + 8, 0, width() - tile.right() - 14, height());
    QFont hintFont = font();
    hintFont.setWeight(QFont::Bold);
    // At width 320 the text has 320 - 39 - 14 = 267 pixels. Sizes 14 down to 10 are tried; if even
    // 10 is too wide, it stays set and the text is elided below.
    for (int pixels = 14; pixels > 9; --pixels) {
        hintFont.setPixelSize(pixels);
        if (QFontMetricsF(hintFont).horizontalAdvance(houseHint()) <= textArea.width())
            break;
    }
    painter.setFont(hintFont);
    painter.setPen(kText);
    const QString text = painter.fontMetrics().elidedText(houseHint(), Qt::ElideRight,
                                                          static_cast<int>(textArea.width()));
    painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft, text);
}

}  // namespace vellicor
