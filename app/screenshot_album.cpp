#include "screenshot_album.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

#include "vellicor/platform/screenshot_file.h"

namespace vellicor {

namespace fs = std::filesystem;

namespace {

// What the album sees of a file: its size and its two times, as nanoseconds since 1970.
struct FileTimes {
    std::int64_t size = 0;
    std::int64_t modified = 0;
    std::int64_t statusChanged = 0;

    // When the file arrived in the album or was last written there.
    [[nodiscard]] std::int64_t arrived() const { return std::max(modified, statusChanged); }
};

std::int64_t nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// Nothing for a file that is gone, or not a regular file (a link is followed).
std::optional<FileTimes> timesOf(const fs::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return FileTimes{static_cast<std::int64_t>(status.st_size), nanoseconds(status.st_mtim),
                     nanoseconds(status.st_ctim)};
}

}  // namespace

QString ScreenshotAlbum::newestAsset(QString* error) const {
    const std::filesystem::path newest = newestAssetPath(error);
    return newest.empty() ? QString() : QFile::decodeName(newest.c_str());
}

QString ScreenshotAlbum::newestSnapshot() const {
    QString error;
    return snapshotOf(newestAssetPath(&error));
}

QString ScreenshotAlbum::snapshotOf(const fs::path& newest) {
    const std::optional<FileTimes> times = newest.empty() ? std::nullopt : timesOf(newest);
    if (!times)
        return {};
    // Percent-encoded bytes: a name that is not UTF-8 stays apart from its look-alikes.
    return QStringLiteral("%1|%2|%3|%4")
        .arg(QString::fromLatin1(QByteArray::fromStdString(newest.string()).toPercentEncoding()))
        .arg(times->size)
        .arg(times->modified)
        .arg(times->statusChanged);
}

std::filesystem::path ScreenshotAlbum::newestAssetPath(QString* error) const {
    const fs::path folder(QFile::encodeName(folder_).toStdString());
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        *error = QStringLiteral("the album folder %1 cannot be read: %2.")
                     .arg(folder_, QString::fromStdString(ec.message()));
        return {};
    }
    fs::path newest;
    std::int64_t newestTime = 0;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) {
            *error = QStringLiteral("the album folder %1 cannot be read to its end: %2.")
                         .arg(folder_, QString::fromStdString(ec.message()));
            return {};
        }
        const fs::directory_entry& entry = *it;
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.front() == '.')
            continue;
        // An entry that vanished or whose link dangles since the listing is simply not a picture.
        std::error_code entryError;
        if (!entry.is_regular_file(entryError) || entryError)
            continue;
        const std::optional<FileTimes> times = timesOf(entry.path());
        if (!times)
            continue;
        const std::int64_t time = times->arrived();
        if (newest.empty() || time > newestTime ||
            (time == newestTime && entry.path().filename() > newest.filename())) {
            newest = entry.path();
            newestTime = time;
        }
    }
    return newest;
}

AlbumFetch ScreenshotAlbum::fetchNewest(const DeviceProfile& profile, SizePolicy policy,
                                        std::stop_token stop, const AlbumFetch* known) const {
    AlbumFetch fetch;
    QString error;
    const fs::path newest = newestAssetPath(&error);
    if (!error.isEmpty()) {
        fetch.outcome = AlbumFetch::Outcome::AlbumUnreadable;
        fetch.error = error;
        return fetch;
    }
    if (newest.empty())
        return fetch;
    // An activation mostly finds the picture that was read when it landed: its pixels and board
    // are what they were, and the decode (most of a look at a large screenshot) is spared.
    if (known != nullptr && !known->snapshot.isEmpty() && known->snapshot == snapshotOf(newest))
        return *known;
    // By the name's own bytes: a name that is not UTF-8 does not survive a QString.
    return fetchFile(newest, profile, policy, std::move(stop));
}

AlbumFetch ScreenshotAlbum::fetchFile(const QString& path, const DeviceProfile& profile,
                                      SizePolicy policy, std::stop_token stop) {
    return fetchFile(fs::path(QFile::encodeName(path).toStdString()), profile, policy,
                     std::move(stop));
}

AlbumFetch ScreenshotAlbum::fetchFile(const std::filesystem::path& file,
                                      const DeviceProfile& profile, SizePolicy policy,
                                      std::stop_token stop) {
    AlbumFetch fetch;
    fetch.path = QFile::decodeName(file.c_str());
    if (const std::optional<FileTimes> times = timesOf(file))
        fetch.arrived = QDateTime::fromMSecsSinceEpoch(times->arrived() / 1'000'000);
    // Before the read: a file that changes while it is decoded is in another state at the next
    // look, which then reads it again.
    fetch.snapshot = snapshotOf(file);
    ScreenshotFile picture = readScreenshot(file, profile, policy, std::move(stop));
    switch (picture.status) {
        case ScreenshotFile::Status::Accepted:
            fetch.outcome = AlbumFetch::Outcome::Screenshot;
            fetch.image = std::move(picture.image);
            break;
        case ScreenshotFile::Status::NotAScreenshot:
            fetch.outcome = AlbumFetch::Outcome::NotAScreenshot;
            break;
        case ScreenshotFile::Status::Unreadable:
            fetch.outcome = AlbumFetch::Outcome::Nothing;
            fetch.error = picture.error;
            break;
        case ScreenshotFile::Status::Cancelled:
            fetch.outcome = AlbumFetch::Outcome::Cancelled;
            break;
    }
    return fetch;
}

// With no file behind the image, path and modified stay empty; a null image gives the default
// outcome, Nothing.
AlbumFetch ScreenshotAlbum::fetchImage(const QImage& image, const DeviceProfile& profile,
                                       SizePolicy policy) {
    AlbumFetch fetch;
    if (image.isNull() || image.width() <= 0)
        return fetch;
    // Only the DeviceScreenshot policy restricts the size here. The test comes before the
    // conversion, so a refused picture is never converted.
    if (policy == SizePolicy::DeviceScreenshot &&
        !profile.acceptsScreenshotSize(image.width(), image.height())) {
        fetch.outcome = AlbumFetch::Outcome::NotAScreenshot;
        return fetch;
    }
    fetch.outcome = AlbumFetch::Outcome::Screenshot;
    fetch.image = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    return fetch;
}

}  // namespace vellicor
