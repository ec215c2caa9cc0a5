// The 320 x 50 banner at the top of the screen. There is no advertising library: the banner keeps
// the publisher's ad unit identifier and the last ad request, and shows a house banner with a hint
// for new players. Main thread only.
#pragma once

#include <QString>
#include <QWidget>

namespace vellicor {

// What the banner is asked to show.
struct AdRequest {
    bool testing = true;  // test mode; the application switches it off
};

class BannerView : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 50;

    explicit BannerView(const QRect& frame, QWidget* parent = nullptr);

    void setAdUnitID(const QString& id) { adUnitID_ = id; }
    [[nodiscard]] const QString& adUnitID() const { return adUnitID_; }
    void setRootViewController(QObject* controller) { rootViewController_ = controller; }
    [[nodiscard]] QObject* rootViewController() const { return rootViewController_; }

    // With no advertising network to ask, every request is answered with the house banner.
    void loadRequest(const AdRequest& request);
    [[nodiscard]] const AdRequest& lastRequest() const { return lastRequest_; }

    // The house banner's one line of text.
    static QString houseHint();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString adUnitID_;
    QObject* rootViewController_ = nullptr;
    AdRequest lastRequest_;
    bool showsHouseBanner_ = false;
};

}  // namespace vellicor
