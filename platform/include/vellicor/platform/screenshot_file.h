// Reading one picture file as a screenshot of the device: the size is read from the file's header
// first, and only a picture of the device's screenshot size is decoded. Safe from any thread (each
// call uses its own reader); a stop requested on the token from any thread ends the reading soon
// after, between slices of the file or rows of the picture.
#pragma once

#include <QIODevice>
#include <QImage>
#include <QSize>
#include <QString>
#include <filesystem>
#include <stop_token>

#include "vellicor/reading/device_profile.h"
#include "vellicor/values/color.h"

namespace vellicor {

struct ScreenshotFile {
    // Cancelled: a stop was requested before the reading ended; nothing read is kept.
    enum class Status { Accepted, NotAScreenshot, Unreadable, Cancelled };

    Status status = Status::Unreadable;
    QSize size;     // from the header; invalid when it could not be read
    QImage image;   // decoded, Format_RGBA8888_Premultiplied, only when Accepted
    QString error;  // a sentence naming the file and the problem, unless Accepted
};

// Which pictures are decoded: only the device's screenshots (the default reader's fixed geometry
// needs them), or a picture of any size (the general reader finds the board wherever it is).
enum class SizePolicy { DeviceScreenshot, AnySize };

ScreenshotFile readScreenshot(const QString& path, const DeviceProfile& profile,
                              SizePolicy policy = SizePolicy::DeviceScreenshot,
                              std::stop_token stop = {});
// The same for a path given as the system's bytes, which need not be UTF-8.
ScreenshotFile readScreenshot(const std::filesystem::path& file, const DeviceProfile& profile,
                              SizePolicy policy = SizePolicy::DeviceScreenshot,
                              std::stop_token stop = {});

// The same from an open device; name stands for it in the error sentences.
ScreenshotFile readScreenshot(QIODevice& source, const QString& name, const DeviceProfile& profile,
                              SizePolicy policy = SizePolicy::DeviceScreenshot,
                              std::stop_token stop = {});

// Pictures of any size are still refused above this many pixels (a tablet's screenshot has 3 to 6
// million), before they are decoded.
inline constexpr qint64 kLargestPicturePixels = 40'000'000;

// Files above this size are refused unread: no screenshot of the devices served comes near it.
inline constexpr qint64 kLargestScreenshotFile = 64 << 20;

// The status words of the command-line tool's JSON: "scanned", "not-a-screenshot", "unreadable"
// (and "cancelled", which the tool, never stopping a reading, does not meet).
QString statusWord(ScreenshotFile::Status status);

// A view of an image in Format_RGBA8888_Premultiplied (the caller keeps the image alive).
ImageView viewOf(const QImage& image);

}  // namespace vellicor
