// The album: one folder of pictures standing in for the phone's saved-photos album. Its newest
// asset is the regular, non-hidden file directly in the folder that arrived or changed last: the
// later of its modification and status-change times (ties: the later name). A screenshot copied or
// moved in with its old modification time (cp -p, rsync -t, a phone's sync, mv) arrives then,
// which only the status-change time tells; the system sets that time, and no program can put it
// back. Stateless apart from the folder; fetchNewest is safe from any thread, and a stop requested
// on a fetch's token from any thread ends its decode early.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <filesystem>
#include <optional>
#include <stop_token>

#include "vellicor/platform/screenshot_file.h"
#include "vellicor/reading/device_profile.h"
#include "vellicor/session/session.h"

namespace vellicor {

// What one look at the album found.
struct AlbumFetch {
    enum class Outcome {
        Nothing,          // empty album, or the newest file is not a readable picture
        Screenshot,       // the newest picture has the device's screenshot size; image is decoded
        NotAScreenshot,   // the newest picture has another size
        AlbumUnreadable,  // the folder itself could not be listed; error says why
        Cancelled         // a stop was requested before the fetch ended; it delivers nothing
    };
    Outcome outcome = Outcome::Nothing;
    QString path;       // the newest file, when there is one
    QDateTime arrived;  // when it arrived or changed last: with path, which picture this is
    QImage image;       // Format_RGBA8888_Premultiplied, only for Screenshot
    QString error;      // for AlbumUnreadable, and for Nothing when the newest file cannot be read
    // The file as it was when read (ScreenshotAlbum::newestSnapshot's form); empty for a picture
    // without a file or one whose state could not be taken.
    QString snapshot;
    // The board of image, when it has been read already (off the main thread, by whoever fetched).
    std::optional<reading::Board> board;
};

class ScreenshotAlbum {
  public:
    explicit ScreenshotAlbum(QString folder) : folder_(std::move(folder)) {}

    [[nodiscard]] const QString& folder() const { return folder_; }

    // The newest asset's path, empty when the album holds none. When the folder cannot be listed
    // the path is empty and *error says why.
    [[nodiscard]] QString newestAsset(QString* error) const;

    // What tells one state of the newest asset from another: its name's bytes, size, and
    // modification and status-change times to the nanosecond (an overwrite in place, or another
    // file moved in under its name, changes the latter at least); empty when there is none.
    [[nodiscard]] QString newestSnapshot() const;

    // Lists the folder, reads the newest file's header and decodes it only when its size is the
    // device's screenshot size. Blocking: run it off the main thread.
    // policy: which sizes are decoded (the default reader needs the device's screenshot size).
    // known: a fetch read before; when the newest file is still in the state it was then (its
    // snapshot), it is the outcome as it stands, without reading the file again.
    [[nodiscard]] AlbumFetch fetchNewest(const DeviceProfile& profile,
                                         SizePolicy policy = SizePolicy::DeviceScreenshot,
                                         std::stop_token stop = {},
                                         const AlbumFetch* known = nullptr) const;

    // The same for one picture file chosen by the player (opened, dropped or pasted) as if it
    // were the album's newest. Blocking: run it off the main thread.
    [[nodiscard]] static AlbumFetch fetchFile(const QString& path, const DeviceProfile& profile,
                                              SizePolicy policy = SizePolicy::DeviceScreenshot,
                                              std::stop_token stop = {});
    [[nodiscard]] static AlbumFetch fetchFile(const std::filesystem::path& file,
                                              const DeviceProfile& profile,
                                              SizePolicy policy = SizePolicy::DeviceScreenshot,
                                              std::stop_token stop = {});
    // The same for a picture already in memory (pasted).
    [[nodiscard]] static AlbumFetch fetchImage(const QImage& image, const DeviceProfile& profile,
                                               SizePolicy policy = SizePolicy::DeviceScreenshot);

  private:
    [[nodiscard]] std::filesystem::path newestAssetPath(QString* error) const;
    [[nodiscard]] static QString snapshotOf(const std::filesystem::path& file);

    QString folder_;
};

}  // namespace vellicor
