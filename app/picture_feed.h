// PictureFeed: where the window's pictures come from. It looks at the album's newest picture at
// each activation and whenever a picture lands in the album (once it has stopped growing), and
// reads the pictures the player opens, drops or pastes; a chosen picture stays what the window
// shows until the album gets a newer one. The default album (~/Pictures while it has no
// Screenshots folder) moves to ~/Pictures/Screenshots once that is made. Each look is decoded on a
// worker thread, its board read there too; the newest look alone delivers its outcome, on the main
// thread. The last screenshot read is kept: a look that finds its file unchanged (an activation
// after the watcher read the picture that landed) takes it as it is. Main thread only.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <stop_token>

#include "album_watcher.h"
#include "app_settings.h"
#include "fetch_order.h"
#include "picture_hold.h"
#include "screenshot_album.h"

namespace vellicor {

class PictureFeed : public QObject {
    Q_OBJECT
  public:
    explicit PictureFeed(const AppSettings& settings, QObject* parent = nullptr);
    ~PictureFeed() override;

    [[nodiscard]] const QString& albumFolder() const { return album_.folder(); }
    // Follows another album folder from now on, and looks at its newest picture. The player's
    // choice: a Screenshots folder made later no longer moves the album.
    void setAlbumFolder(const QString& folder);

    // Looks at the album's newest picture; returns at once, the outcome arrives as delivered.
    void fetchNewest();
    // Reads a picture the player chose (opened, dropped or pasted) like the album's newest.
    void readPictureFile(const QString& path);
    void readPictureImage(const QImage& image);

    // Stops every look still running: each ends soon after, delivers nothing and still counts
    // as ended. Called as the application quits; a newer look stops the older ones by itself.
    void cancelFetches();

    // The album watcher: on by default. Off, only activations and the player's pictures look.
    void setWatching(bool watching);

  signals:
    // A look's outcome, to be shown. chosen: a picture the player opened, dropped or pasted.
    void delivered(const AlbumFetch& fetch, bool chosen);
    // One look has ended, whether or not it delivered.
    void photoFetchEnded();

  private:
    void fetch(std::function<AlbumFetch(std::stop_token)> work, bool chosen);
    // Reads and watches folder from now on, and forgets what the album held before.
    void moveToAlbum(const QString& folder);
    void watchAlbum(const QString& folder);
    void albumChanged();
    void albumSettled();
    // With the default album: moves it to the default folder when that has become another (a
    // Screenshots folder made in Pictures). True when it moved.
    bool followDefaultAlbum();

    AppSettings settings_;
    ScreenshotAlbum album_;
    FetchOrder fetchOrder_;
    PictureHold hold_;
    std::map<FetchOrder::Ticket, std::stop_source> runningFetches_;  // until each has ended
    // The last screenshot a look read from a file, with its board; each look takes the one there
    // is as it starts, so that no thread ever sees it change.
    std::shared_ptr<const AlbumFetch> lastRead_;
    // The album folder watched: a picture that lands is read once it has stopped growing.
    AlbumWatcher* albumWatcher_ = nullptr;
    QTimer* settleTimer_ = nullptr;
    bool watching_ = true;
    bool followsDefault_ = false;  // the album is the default one, not chosen
    QString settlingSnapshot_;     // the newest file's name, size and time at the last look
    QString fetchedSnapshot_;      // the same for the picture last read because it landed
};

}  // namespace vellicor
