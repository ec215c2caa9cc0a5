// MainWindow: the main screen. It builds the screen (banner, results table, board view) on
// the root view from the interface file, fetches the album's newest picture at each activation
// and reads the board from it with the chosen reader. Main thread only; the album is listed and
// the picture decoded on worker threads, whose outcome comes back to the main thread.
#pragma once

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <stop_token>

#include "app_settings.h"
#include "fetch_order.h"
#include "screenshot_album.h"

class QLabel;
class QMessageBox;
class QWidget;
class QTableView;

namespace Ui {
class MainWindow;
}

namespace vellicor {

class BannerView;
class GamePanel;
class BoardView;
class ResultsTableView;

class MainWindow : public QObject {
    Q_OBJECT
  public:
    explicit MainWindow(AppSettings settings, QObject* parent = nullptr);
    ~MainWindow() override;

    // Loads the root view from the interface file into window and builds the screen on it.
    void buildWindow(QWidget* window);
    [[nodiscard]] QWidget* view() const { return view_; }

    // Asks the album for its newest picture; returns at once. The outcome arrives later on the
    // main thread: a scan, the "Error" alert, a log line, or nothing.
    void readNewestPhoto();

    // Reads a picture the player chose (opened with Ctrl+O, dropped or pasted) like the album's
    // newest; returns at once, the outcome arrives as a fetch's does.
    void readPictureFile(const QString& path);
    void readPictureImage(const QImage& image);

    // Stops every fetch still running: each ends soon after, delivers nothing and still counts as
    // ended. Called as the application quits; a newer fetch stops the older ones by itself.
    void cancelFetches();

    // Reads the board of a decoded picture and hands it to the board view and the root view, or
    // shows the "Error" alert with the reason when the picture shows no board. path and modified
    // say which picture it is: the player's corrections hold while the same picture comes back,
    // and a picture without a path is always a new one. False when no board was read.
    bool showPicture(const QImage& image, const QString& path = {}, const QDateTime& modified = {});

    [[nodiscard]] BoardView* boardView() const { return boardView_; }
    [[nodiscard]] ResultsTableView* tableView() const { return tableView_; }
    [[nodiscard]] BannerView* bannerView() const { return bannerView_; }
    [[nodiscard]] GamePanel* gamePanel() const { return gamePanel_; }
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
    // One fetch started by readNewestPhoto has delivered its outcome.
    void photoFetchEnded();

  private:
    void buildScreen();
    void deliverFetch(const AlbumFetch& fetch);
    // reason, when given, goes into the alert's detailed text.
    void showNotAScreenshotAlert(const QString& reason = {});
    void closeNotAScreenshotAlert();
    void setStatus(const QString& text);
    void resultsChanged();
    void fetch(std::function<AlbumFetch(std::stop_token)> work);
    void layoutScreen(QSize size);
    void installDesktopInput(QWidget* window);
    void watchAlbum();
    void albumChanged();
    void albumSettled();
    void pasteFromClipboard();
    void choosePictureFile();

    AppSettings settings_;
    std::unique_ptr<Ui::MainWindow> ui_;
    QWidget* view_ = nullptr;  // owned by the window
    ScreenshotAlbum album_;
    BoardView* boardView_ = nullptr;
    ResultsTableView* tableView_ = nullptr;
    BannerView* bannerView_ = nullptr;
    GamePanel* gamePanel_ = nullptr;
    QLabel* statusLine_ = nullptr;
    QPointer<QMessageBox> errorAlert_;  // the open "Error" alert; at most one at a time
    FetchOrder fetchOrder_;
    std::map<FetchOrder::Ticket, std::stop_source> runningFetches_;  // until each has ended
    // The album folder watched: a picture that lands is read once it has stopped growing.
    QFileSystemWatcher* albumWatcher_ = nullptr;
    QTimer* settleTimer_ = nullptr;
    QString settlingSnapshot_;  // the newest file's name, size and time at the last look
    QString fetchedSnapshot_;   // the same for the picture last read because it landed
    // The picture whose board is shown, when it came with a path.
    QString picturePath_;
    QDateTime pictureModified_;
};

}  // namespace vellicor
