#include "screenshot_album.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

#include "vellicor/platform/screenshot_file.h"

namespace vellicor {

namespace fs = std::filesystem;

QString ScreenshotAlbum::newestAsset(QString* error) const {
    const std::filesystem::path newest = newestAssetPath(error);
    return newest.empty() ? QString() : QFile::decodeName(newest.c_str());
}

QString ScreenshotAlbum::newestSnapshot() const {
    QString error;
    return snapshotOf(newestAssetPath(&error));
}

QString ScreenshotAlbum::snapshotOf(const fs::path& newest) {
    std::error_code ec;
    const auto size = newest.empty() ? 0 : fs::file_size(newest, ec);
    const auto time = newest.empty() ? fs::file_time_type{} : fs::last_write_time(newest, ec);
    if (newest.empty() || ec)
        return {};
    // Percent-encoded bytes: a name that is not UTF-8 stays apart from its look-alikes.
    return QStringLiteral("%1|%2|%3")
        .arg(QString::fromLatin1(QByteArray::fromStdString(newest.string()).toPercentEncoding()))
        .arg(size)
        .arg(time.time_since_epoch().count());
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
    fs::file_time_type newestTime{};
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
        const fs::file_time_type time = entry.last_write_time(entryError);
        if (entryError)
            continue;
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
    fetch.modified = QFileInfo(fetch.path).lastModified();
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

AlbumFetch ScreenshotAlbum::fetchImage(const QImage& image, const DeviceProfile& profile,
                                       SizePolicy policy) {
    AlbumFetch fetch;
    if (image.isNull() || image.width() <= 0)
        return fetch;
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
