// QVViewController: the main screen. It builds the screen (banner, results table, board view) on
// the root view from the interface file, fetches the album's newest picture at each activation
// and reads the board from an accepted screenshot. Main thread only; the album is listed and the
// picture decoded on worker threads, whose outcome comes back to the main thread.
#pragma once

#include <QFileSystemWatcher>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <functional>
#include <memory>

#include "app_settings.h"
#include "fetch_order.h"
#include "screenshot_album.h"

class QLabel;
class QMessageBox;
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

    // Reads a picture the player chose (opened with Ctrl+O, dropped or pasted) like the album's
    // newest; returns at once, the outcome arrives as a fetch's does.
    void readPictureFile(const QString& path);
    void readPictureImage(const QImage& image);

    // The board scan of an accepted screenshot, handed to the board view and the root view.
    void startCheckWithImage(const QImage& image);

    [[nodiscard]] QVKastelView* kastelView() const { return kastelView_; }
    [[nodiscard]] ResultsTableView* tableView() const { return tableView_; }
    [[nodiscard]] BannerView* bannerView() const { return bannerView_; }
    // The one line under the banner that says what went wrong when nothing else does: the album
    // missing, the newest file unreadable, no words on the board. Hidden when all is well.
    [[nodiscard]] QLabel* statusLine() const { return statusLine_; }
    [[nodiscard]] const AppSettings& settings() const { return settings_; }

    // The frames of the screen for an application frame height in points.
    static QRect bannerFrame();
    static QRect tableFrame(int frameHeight);
    static QRect boardFrame(int frameHeight);

  protected:
    // The window's resizes, drops and the like.
    bool eventFilter(QObject* watched, QEvent* event) override;

  signals:
    // One fetch started by updateLastPhotoThumbnail has delivered its outcome.
    void photoFetchEnded();

  private:
    void viewDidLoad();
    void deliverFetch(const AlbumFetch& fetch);
    void showNotAScreenshotAlert();
    void closeNotAScreenshotAlert();
    void setStatus(const QString& text);
    void resultsChanged();
    void fetch(std::function<AlbumFetch()> work);
    void layoutScreen(QSize size);
    void installDesktopInput(QWidget* window);
    void watchAlbum();
    void albumChanged();
    void albumSettled();
    void pasteFromClipboard();
    void choosePictureFile();

    AppSettings settings_;
    std::unique_ptr<Ui::QVViewController> ui_;
    QWidget* view_ = nullptr;  // owned by the window
    ScreenshotAlbum assetsLibrary_;
    QVKastelView* kastelView_ = nullptr;
    ResultsTableView* tableView_ = nullptr;
    BannerView* bannerView_ = nullptr;
    QLabel* statusLine_ = nullptr;
    QPointer<QMessageBox> errorAlert_;  // the open "Error" alert; at most one at a time
    FetchOrder fetchOrder_;
    // The album folder watched: a picture that lands is read once it has stopped growing.
    QFileSystemWatcher* albumWatcher_ = nullptr;
    QTimer* settleTimer_ = nullptr;
    QString settlingSnapshot_;  // the newest file's name, size and time at the last look
    QString fetchedSnapshot_;   // the same for the picture last read because it landed
};

}  // namespace vellicor
