#include "album_watcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <QFile>
#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <filesystem>

namespace vellicor {

namespace {

// What changes the newest picture: a file made, written, closed, touched, renamed or removed.
constexpr std::uint32_t kFolderEvents = IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB |
                                        IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE | IN_DELETE_SELF |
                                        IN_MOVE_SELF | IN_ONLYDIR;
// What may bring a missing folder (or one of its missing parents) back.
constexpr std::uint32_t kParentEvents =
    IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

}  // namespace

AlbumWatcher::AlbumWatcher(const QString& folder, QObject* parent)
    : QObject(parent),
      folder_(QFile::encodeName(folder).toStdString()),
      inotify_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (inotify_ < 0)
        return;  // no watching: the album is still read on each activation
    notifier_ = new QSocketNotifier(inotify_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &AlbumWatcher::readEvents);
    watch();
}

AlbumWatcher::~AlbumWatcher() {
    if (inotify_ >= 0)
        ::close(inotify_);
}

void AlbumWatcher::watch() {
    if (watch_ >= 0)
        ::inotify_rm_watch(inotify_, watch_);
    watch_ = ::inotify_add_watch(inotify_, folder_.c_str(), kFolderEvents);
    watchingFolder_ = watch_ >= 0;
    // While the folder is missing, its nearest parent that exists tells when a piece comes back.
    for (std::filesystem::path missing(folder_); watch_ < 0 && missing.has_relative_path();) {
        missing = missing.parent_path();
        watch_ = ::inotify_add_watch(inotify_, missing.c_str(), kParentEvents);
    }
}

void AlbumWatcher::readEvents() {
    alignas(inotify_event) std::array<char, 16384> buffer;
    bool folderChanged = false;
    bool rewatch = false;
    for (;;) {
        const ssize_t got = ::read(inotify_, buffer.data(), buffer.size());
        if (got <= 0)
            break;  // EAGAIN: all read
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->wd != watch_)
                continue;  // a watch given up already
            // The folder went, or a parent of a missing folder changed: look again.
            if (!watchingFolder_ || (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)))
                rewatch = true;
            else
                folderChanged = true;
        }
    }
    if (rewatch) {
        const bool was = watchingFolder_;
        watch();
        // The folder came back (its pictures with it) or went away: either is a change.
        folderChanged = folderChanged || was || watchingFolder_;
    }
    if (folderChanged)
        emit changed();
}

}  // namespace vellicor
