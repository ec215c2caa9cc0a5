// The 320 x 50 strip at the top of the screen: one line with a hint for new players, in the game's
// colours. Main thread only.
#pragma once

#include <QString>
#include <QWidget>

namespace vellicor {

class BannerView : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 50;

    explicit BannerView(const QRect& frame, QWidget* parent = nullptr);

    // The strip's one line of text.
    static QString houseHint();

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vellicor
