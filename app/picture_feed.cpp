#include "picture_feed.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include "vellicor/session/session.h"

namespace vellicor {

PictureFeed::PictureFeed(const AppSettings& settings, QObject* parent)
    : QObject(parent),
      settings_(settings),
      album_(settings.albumFolder),
      followsDefault_(settings.followDefaultAlbum) {
    // The window closed: no decode still running has anything left to show.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            &PictureFeed::cancelFetches);
    settleTimer_ = new QTimer(this);
    settleTimer_->setSingleShot(true);
    settleTimer_->setInterval(250);
    connect(settleTimer_, &QTimer::timeout, this, &PictureFeed::albumSettled);
    watchAlbum(album_.folder());
}

PictureFeed::~PictureFeed() {
    cancelFetches();
}

void PictureFeed::setAlbumFolder(const QString& folder) {
    followsDefault_ = false;
    moveToAlbum(folder);
    // A folder the player has just chosen is what the window follows from now on.
    hold_ = PictureHold();
    fetchNewest();
}

void PictureFeed::setWatching(bool watching) {
    watching_ = watching;
    if (!watching)
        settleTimer_->stop();
}

bool PictureFeed::followDefaultAlbum() {
    if (!followsDefault_)
        return false;
    const QString folder = defaultAlbumFolder();
    if (folder == album_.folder())
        return false;
    moveToAlbum(folder);
    return true;
}

void PictureFeed::fetchNewest() {
    // An activation looks in the default folder as it is now.
    followDefaultAlbum();
    qInfo("Frage um Screenshot");
    fetch(
        [album = album_, profile = settings_.profile, policy = settings_.sizePolicy,
         known = lastRead_](std::stop_token stop) {
            return album.fetchNewest(profile, policy, std::move(stop), known.get());
        },
        false);
}

void PictureFeed::readPictureFile(const QString& path) {
    hold_.playerChose(QDateTime::currentDateTime());
    fetch(
        [path, profile = settings_.profile, policy = settings_.sizePolicy](std::stop_token stop) {
            return ScreenshotAlbum::fetchFile(path, profile, policy, std::move(stop));
        },
        true);
}

void PictureFeed::readPictureImage(const QImage& image) {
    hold_.playerChose(QDateTime::currentDateTime());
    fetch(
        [image, profile = settings_.profile,
         policy = settings_.sizePolicy](const std::stop_token& /*stop*/) {
            // decoded already: nothing to stop
            return ScreenshotAlbum::fetchImage(image, profile, policy);
        },
        true);
}

void PictureFeed::fetch(std::function<AlbumFetch(std::stop_token)> work, bool chosen) {
    // The newest look wins anyway: an older one still decoding would only spend a core on a
    // picture that can no longer be shown.
    for (auto& [ticket, stop] : runningFetches_)
        stop.request_stop();
    // Each look has its own watcher: overlapping activations each deliver their own outcome.
    auto* watcher = new QFutureWatcher<AlbumFetch>(this);
    const FetchOrder::Ticket ticket = fetchOrder_.start();
    const std::stop_source stop = runningFetches_[ticket];
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, ticket, stop, chosen] {
        runningFetches_.erase(ticket);
        const AlbumFetch fetch = watcher->result();
        // Read whole, whether shown or not: the next look at the same file takes it as it is.
        if (fetch.outcome == AlbumFetch::Outcome::Screenshot && fetch.board &&
            !fetch.snapshot.isEmpty())
            lastRead_ = std::make_shared<const AlbumFetch>(fetch);
        // Stopped, or overtaken by a newer look that landed first: it must not put its picture
        // back. A stop that came after the decode ended still drops its outcome. The album's
        // older pictures do not replace one the player chose.
        if (!stop.stop_requested() && fetch.outcome != AlbumFetch::Outcome::Cancelled &&
            fetchOrder_.deliver(ticket) && (chosen || hold_.albumMayShow(fetch.arrived))) {
            emit delivered(fetch, chosen);
        }
        watcher->deleteLater();
        emit photoFetchEnded();
    });
    // The board is read on the worker too: the main thread only shows it.
    watcher->setFuture(QtConcurrent::run([work = std::move(work), token = stop.get_token(),
                                          profile = settings_.profile, reader = settings_.reader] {
        AlbumFetch fetch = work(token);
        if (fetch.outcome == AlbumFetch::Outcome::Screenshot && !fetch.board &&
            !token.stop_requested())
            fetch.board = Session::readPicture(viewOf(fetch.image), profile, reader);
        return fetch;
    }));
}

void PictureFeed::cancelFetches() {
    for (auto& [ticket, stop] : runningFetches_)
        stop.request_stop();
}

void PictureFeed::moveToAlbum(const QString& folder) {
    album_ = ScreenshotAlbum(folder);
    watchAlbum(folder);
    // What the old folder held says nothing of the new one.
    settlingSnapshot_.clear();
    fetchedSnapshot_.clear();
}

void PictureFeed::watchAlbum(const QString& folder) {
    delete albumWatcher_;
    albumWatcher_ = new AlbumWatcher(folder, this);
    connect(albumWatcher_, &AlbumWatcher::changed, this, &PictureFeed::albumChanged);
}

void PictureFeed::albumChanged() {
    if (watching_)
        settleTimer_->start();  // each further change restarts the wait
}

void PictureFeed::albumSettled() {
    // A Screenshots folder made in Pictures is where the screenshots go from now on.
    if (followDefaultAlbum()) {
        fetchNewest();
        return;
    }
    // A picture still being written keeps changing its size or time: it is read once two looks a
    // moment apart find it the same.
    const QString snapshot = album_.newestSnapshot();
    if (snapshot.isEmpty())
        return;
    if (snapshot != settlingSnapshot_) {
        settlingSnapshot_ = snapshot;
        settleTimer_->start();
        return;
    }
    if (snapshot == fetchedSnapshot_)
        return;
    fetchedSnapshot_ = snapshot;
    // As if the window had been activated.
    fetchNewest();
}

}  // namespace vellicor
