// The pictures of picture_file.h handed over as QImages without a copy; a picture in a format that
// reader does not know goes to Qt's image reader, whose format probing loads every image-format
// plugin and which only then is started.

#include "vellicor/platform/screenshot_file.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <cstring>
#include <optional>
#include <vector>

namespace vellicor {

namespace {

ScreenshotFile unreadable(const QString& path, const QString& why) {
    ScreenshotFile file;
    file.status = ScreenshotFile::Status::Unreadable;
    file.error = QStringLiteral("%1: cannot be read as a picture: %2.").arg(path, why);
    return file;
}

ScreenshotFile cancelled(const QString& path) {
    ScreenshotFile file;
    file.status = ScreenshotFile::Status::Cancelled;
    file.error = QStringLiteral("%1: the reading was stopped before it ended.").arg(path);
    return file;
}

ScreenshotFile screenshotOf(PictureFile&& picture) {
    ScreenshotFile file;
    file.status = picture.status;
    if (picture.width > 0)
        file.size = QSize(picture.width, picture.height);
    file.error = QString::fromStdString(picture.error);
    if (picture.status != ScreenshotFile::Status::Accepted)
        return file;
    // Handed over as they lie, rows spaced as the decoder left them: the programs read the image
    // through viewOf, and Qt's own conversions take rows on any byte boundary.
    Pixels& pixels = picture.pixels;
    std::uint8_t* const first = pixels.first;
    const Pixels::Free free = pixels.storage.get_deleter();
    std::uint8_t* const block = free.blockOf(pixels.storage.release());
    file.image = QImage(first, pixels.width, pixels.height, static_cast<qsizetype>(pixels.stride),
                        QImage::Format_RGBA8888_Premultiplied, Pixels::Free::freeBlock, block);
    return file;
}

bool isUnknownFormat(const PictureFile& picture) {
    static constexpr std::string_view kUnknown = "not a picture in a known format.";
    return picture.status == ScreenshotFile::Status::Unreadable &&
           std::string_view(picture.error).ends_with(kUnknown);
}

// False, with file made the answer, when size is not a screenshot of profile's device.
bool acceptsSize(const QSize& size, const QString& name, const DeviceProfile& profile,
                 SizePolicy policy, ScreenshotFile& file) {
    const bool fits =
        policy == SizePolicy::AnySize
            ? static_cast<qint64>(size.width()) * size.height() <= kLargestPicturePixels
            : profile.acceptsScreenshotSize(size.width(), size.height());
    if (fits)
        return true;
    file.status = ScreenshotFile::Status::NotAScreenshot;
    if (policy == SizePolicy::AnySize) {
        file.error = QStringLiteral(
                         "%1: not a screenshot: the picture is %2 x %3 pixels, more "
                         "than any screen has.")
                         .arg(name)
                         .arg(size.width())
                         .arg(size.height());
        return false;
    }
    file.error = QStringLiteral(
                     "%1: not a screenshot of the device: the picture is %2 x %3 pixels, a "
                     "screenshot of a %4 x %5 frame at scale %6 is %7 x %8 pixels.")
                     .arg(name)
                     .arg(size.width())
                     .arg(size.height())
                     .arg(static_cast<double>(profile.frameWidth))
                     .arg(static_cast<double>(profile.frameHeight))
                     .arg(static_cast<double>(profile.scale))
                     .arg(profile.expectedWidth())
                     .arg(profile.expectedHeight());
    return false;
}

// A picture in a format of Qt's alone, from bytes already read whole.
ScreenshotFile readByQt(const QByteArray& bytes, const QString& name, const DeviceProfile& profile,
                        SizePolicy policy, const std::stop_token& stop) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);  // pixels as stored, like the album's full-resolution image
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
        return unreadable(name, reader.canRead()
                                    ? QStringLiteral("its size cannot be read")
                                    : QStringLiteral("not a picture in a known format"));
    }
    ScreenshotFile file;
    file.size = size;
    if (!acceptsSize(size, name, profile, policy, file))
        return file;
    QImage image;
    const bool decoded = reader.read(&image);
    if (stop.stop_requested())
        return cancelled(name);
    if (!decoded)
        return unreadable(name, reader.errorString().toLower());
    if (image.size() != size)
        return unreadable(name, QStringLiteral("its size changed on decoding"));
    file.status = ScreenshotFile::Status::Accepted;
    file.image = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    return file;
}

// The whole of source from its start, or nothing with file made the answer. Read in slices, so
// that a stop is seen between them and the largest size is never allocated at once.
std::optional<QByteArray> readWhole(QIODevice& source, const QString& name, ScreenshotFile& file,
                                    const std::stop_token& stop) {
    if (!source.isSequential() && source.size() > kLargestScreenshotFile) {
        // Too large to read: only a header's worth, to tell a screenshot from another picture.
        return source.peek(1 << 16);
    }
    if (!source.seek(0)) {
        file = unreadable(name, source.errorString().toLower());
        return std::nullopt;
    }
    QByteArray bytes;
    for (;;) {
        if (stop.stop_requested()) {
            file = cancelled(name);
            return std::nullopt;
        }
        const QByteArray slice =
            source.read(qMin<qint64>(1 << 20, kLargestScreenshotFile + 1 - bytes.size()));
        if (slice.isEmpty())
            break;
        bytes += slice;
        if (bytes.size() > kLargestScreenshotFile)
            break;
    }
    return bytes;
}

std::span<const std::uint8_t> spanOf(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
            static_cast<std::size_t>(bytes.size())};
}

}  // namespace

ScreenshotFile readScreenshot(const QString& path, const DeviceProfile& profile, SizePolicy policy,
                              std::stop_token stop) {
    return readScreenshot(std::filesystem::path(QFile::encodeName(path).toStdString()), profile,
                          policy, std::move(stop));
}

ScreenshotFile readScreenshot(const std::filesystem::path& file, const DeviceProfile& profile,
                              SizePolicy policy, std::stop_token stop) {
    PictureFile picture = readPictureFile(file, profile, policy, stop);
    if (!isUnknownFormat(picture))
        return screenshotOf(std::move(picture));
    QFile source(QFile::decodeName(file.c_str()));
    if (!source.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return screenshotOf(std::move(picture));
    return readScreenshot(source, QFile::decodeName(file.c_str()), profile, policy, stop);
}

ScreenshotFile readScreenshot(QIODevice& source, const QString& name, const DeviceProfile& profile,
                              SizePolicy policy, std::stop_token stop) {
    if (stop.stop_requested())
        return cancelled(name);
    ScreenshotFile file;
    const std::optional<QByteArray> bytes = readWhole(source, name, file, stop);
    if (!bytes)
        return file;
    const bool whole = source.isSequential() || source.size() <= kLargestScreenshotFile;
    PictureFile picture = decodePicture(spanOf(*bytes), name.toStdString(), profile, policy, stop);
    if (!isUnknownFormat(picture)) {
        if (!whole && picture.status == ScreenshotFile::Status::Unreadable)
            return unreadable(name, QStringLiteral("the file is too large for a screenshot"));
        return screenshotOf(std::move(picture));
    }
    if (!whole || bytes->size() > kLargestScreenshotFile)
        return unreadable(name, QStringLiteral("the file is too large for a screenshot"));
    return readByQt(*bytes, name, profile, policy, stop);
}

ImageView viewOf(const QImage& image) {
    ImageView view;
    if (image.isNull())
        return view;
    Q_ASSERT(image.format() == QImage::Format_RGBA8888_Premultiplied);
    view.width = image.width();
    view.height = image.height();
    view.stride = image.bytesPerLine();
    view.bytes = image.constBits();
    return view;
}

}  // namespace vellicor
