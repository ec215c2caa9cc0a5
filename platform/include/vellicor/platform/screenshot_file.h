// Reading one picture file as a screenshot of the device, for programs that draw with Qt: the
// pictures of picture_file.h as QImages, and any other picture Qt can read (BMP, ICO, the
// portable pixmaps) by Qt's own reader. Safe from any thread (each call uses its own reader); a
// stop requested on the token from any thread ends the reading soon after, between slices of the
// file or rows of the picture.
#pragma once

#include <QIODevice>
#include <QImage>
#include <QSize>
#include <QString>
#include <filesystem>
#include <stop_token>

#include "vellicor/platform/picture_file.h"
#include "vellicor/reading/device_profile.h"
#include "vellicor/values/color.h"

namespace vellicor {

struct ScreenshotFile {
    using Status = PictureFile::Status;

    Status status = Status::Unreadable;
    QSize size;     // from the header; invalid when it could not be read
    QImage image;   // decoded, Format_RGBA8888_Premultiplied, only when Accepted
    QString error;  // a sentence naming the file and the problem, unless Accepted
};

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

// A view of an image in Format_RGBA8888_Premultiplied (the caller keeps the image alive).
ImageView viewOf(const QImage& image);

}  // namespace vellicor
