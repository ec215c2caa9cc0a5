// QVViewController: the main screen. It builds the screen (banner, results table, board view) on
// the root view from the interface file, fetches the album's newest picture at each activation
// and reads the board from it with the chosen reader. Main thread only; the album is listed and
// the picture decoded on worker threads, whose outcome comes back to the main thread.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QRect>
#include <memory>

#include "app_settings.h"
#include "screenshot_album.h"

class QWidget;
class QTableView;

namespace Ui {
class QVViewController;
}

namespace vellicor {

class BannerView;
class QVKastelView;
class ResultsTableView;

class QVViewController : public QObject {
    Q_OBJECT
  public:
    static constexpr int kBoardViewTag = 999;

    explicit QVViewController(AppSettings settings, QObject* parent = nullptr);
    ~QVViewController() override;

    // Loads the root view from the interface file into window and builds the screen on it.
    void loadView(QWidget* window);
    [[nodiscard]] QWidget* view() const { return view_; }

    // Asks the album for its newest picture; returns at once. The outcome arrives later on the
    // main thread: a scan, the "Error" alert, a log line, or nothing.
    void updateLastPhotoThumbnail();

    // Reads the board of a decoded picture and hands it to the board view and the root view, or
    // shows the "Error" alert with the reason when the picture shows no board. path and modified
    // say which picture it is: the player's corrections hold while the same picture comes back,
    // and a picture without a path is always a new one. False when no board was read.
    bool startCheckWithImage(const QImage& image, const QString& path = {},
                             const QDateTime& modified = {});

    [[nodiscard]] QVKastelView* kastelView() const { return kastelView_; }
    [[nodiscard]] ResultsTableView* tableView() const { return tableView_; }
    [[nodiscard]] BannerView* bannerView() const { return bannerView_; }
    [[nodiscard]] const AppSettings& settings() const { return settings_; }

    // The frames of the screen for an application frame height in points.
    static QRect bannerFrame();
    static QRect tableFrame(int frameHeight);
    static QRect boardFrame(int frameHeight);

  signals:
    // One fetch started by updateLastPhotoThumbnail has delivered its outcome.
    void photoFetchEnded();

  private:
    void viewDidLoad();
    void deliverFetch(const AlbumFetch& fetch);
    // reason, when given, goes into the alert's detailed text.
    void showNotAScreenshotAlert(const QString& reason = {});

    AppSettings settings_;
    std::unique_ptr<Ui::QVViewController> ui_;
    QWidget* view_ = nullptr;  // owned by the window
    ScreenshotAlbum assetsLibrary_;
    QVKastelView* kastelView_ = nullptr;
    ResultsTableView* tableView_ = nullptr;
    BannerView* bannerView_ = nullptr;
    // The picture whose board is shown, when it came with a path.
    QString picturePath_;
    QDateTime pictureModified_;
};

}  // namespace vellicor
