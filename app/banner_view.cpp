#include "banner_view.h"

#include <QPainter>
#include <QPainterPath>

namespace vellicor {

namespace {

// The house banner borrows the game's colours: a dark strip, a light-red opponent tile.
const QColor kStrip(38, 50, 72);
const QColor kTile(247, 153, 141);
const QColor kText(255, 255, 255);

}  // namespace

BannerView::BannerView(const QRect& frame, QWidget* parent) : QWidget(parent) {
    setGeometry(frame);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BannerView::loadRequest(const AdRequest& request) {
    lastRequest_ = request;
    showsHouseBanner_ = true;
    update();
}

QString BannerView::houseHint() {
    return QStringLiteral("Take a screenshot in Vellicor, then switch here");
}

void BannerView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kStrip);
    if (!showsHouseBanner_)
        return;
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF tile(8, 9, 32, 32);
    QPainterPath tilePath;
    tilePath.addRoundedRect(tile, 4, 4);
    painter.fillPath(tilePath, kTile);
    QFont letterFont = font();
    letterFont.setPixelSize(22);
    letterFont.setWeight(QFont::Bold);
    painter.setFont(letterFont);
    painter.setPen(Qt::black);
    painter.drawText(tile, Qt::AlignCenter, QStringLiteral("V"));

    QFont hintFont = font();
    hintFont.setPixelSize(12);
    hintFont.setWeight(QFont::DemiBold);
    painter.setFont(hintFont);
    painter.setPen(kText);
    const QRectF textArea(48, 0, width() - 54, height());
    const QString text = painter.fontMetrics().elidedText(houseHint(), Qt::ElideRight,
                                                          static_cast<int>(textArea.width()));
    painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft, text);
}

}  // namespace vellicor
