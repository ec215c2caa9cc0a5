#include "vellicor/platform/screenshot_file.h"

#include <QFile>
#include <QImageReader>
#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "jpeg_end.h"
#include "png_decoder.h"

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

// The bytes of a picture for Qt's decoder to read in pieces, failing every read once a stop is
// requested, so that a decode in Qt's hands ends at its next read. Not a QBuffer on purpose: Qt's
// JPEG reader takes a QBuffer's bytes whole, and would never read again.
class StoppableBytes final : public QIODevice {
  public:
    StoppableBytes(const QByteArray& bytes, std::stop_token stop)
        : bytes_(bytes), stop_(std::move(stop)) {}

    [[nodiscard]] bool isSequential() const override { return false; }
    [[nodiscard]] qint64 size() const override { return bytes_.size(); }

  protected:
    qint64 readData(char* data, qint64 most) override {
        if (stop_.stop_requested()) {
            setErrorString(QStringLiteral("the reading was stopped"));
            return -1;
        }
        const qint64 count = qMin(most, bytes_.size() - pos());
        if (count <= 0)
            return 0;
        std::memcpy(data, bytes_.constData() + pos(), static_cast<std::size_t>(count));
        return count;
    }
    qint64 writeData(const char* /*data*/, qint64 /*count*/) override { return -1; }

  private:
    const QByteArray& bytes_;
    std::stop_token stop_;
};

// False, with file made the answer, when size is not a screenshot of profile's device.
bool acceptsSize(const QSize& size, const QString& name, const DeviceProfile& profile,
                 SizePolicy policy, ScreenshotFile& file) {
    if (policy == SizePolicy::AnySize) {
        if (static_cast<qint64>(size.width()) * size.height() <= kLargestPicturePixels)
            return true;
        file.status = ScreenshotFile::Status::NotAScreenshot;
        file.error = QStringLiteral(
                         "%1: not a screenshot: the picture is %2 x %3 pixels, more "
                         "than any screen has.")
                         .arg(name)
                         .arg(size.width())
                         .arg(size.height());
        return false;
    }
    if (profile.acceptsScreenshotSize(size.width(), size.height()))
        return true;
    file.status = ScreenshotFile::Status::NotAScreenshot;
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

// The whole file from its start, or nothing with file made the answer. The whole file is read
// once: the JPEG check needs every byte, and the decoder reads the same bytes from memory. A
// screenshot's file is a few megabytes at most; a bigger one is refused before it is read.
std::optional<QByteArray> readWhole(QIODevice& source, const QString& name, ScreenshotFile& file,
                                    const std::stop_token& stop) {
    if (!source.isSequential() && source.size() > kLargestScreenshotFile) {
        file = unreadable(name, QStringLiteral("the file is too large for a screenshot"));
        return std::nullopt;
    }
    if (!source.seek(0)) {
        file = unreadable(name, source.errorString().toLower());
        return std::nullopt;
    }
    // Read in slices: asking for the largest size at once would allocate it for every picture.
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
    if (bytes.size() > kLargestScreenshotFile) {
        file = unreadable(name, QStringLiteral("the file is too large for a screenshot"));
        return std::nullopt;
    }
    return bytes;
}

// The size in a PNG's header when source starts with one (width and height at least 1).
std::optional<QSize> pngSize(QIODevice& source) {
    static constexpr char kStart[] = "\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR";
    constexpr qsizetype kStartSize = sizeof kStart - 1;
    const QByteArray head = source.peek(kStartSize + 8);
    if (head.size() < kStartSize + 8 || !head.startsWith(QByteArray(kStart, kStartSize)))
        return std::nullopt;
    const auto bigEndian = [&head](qsizetype at) {
        const auto* p = reinterpret_cast<const unsigned char*>(head.constData() + at);
        return (quint32{p[0]} << 24) | (quint32{p[1]} << 16) | (quint32{p[2]} << 8) | p[3];
    };
    const quint32 width = bigEndian(kStartSize);
    const quint32 height = bigEndian(kStartSize + 4);
    // Qt's reader answers the sizes it refuses.
    constexpr quint32 kLargestSide = 32767;
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide)
        return std::nullopt;
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

// Why a path cannot be opened, in plain words; a link that leads back to itself is not "missing".
QString openFailure(int error) {
    switch (error) {
        case ENOENT:
            return QStringLiteral("no such file");
        case ELOOP:
            return QStringLiteral("its symbolic links lead round in a loop");
        case EACCES:
            return QStringLiteral("permission denied");
        case ENOTDIR:
            return QStringLiteral("a part of its path is not a folder");
        case ENAMETOOLONG:
            return QStringLiteral("its name is too long");
        default:
            return QString::fromLocal8Bit(std::strerror(error)).toLower();
    }
}

}  // namespace

ScreenshotFile readScreenshot(const QString& path, const DeviceProfile& profile, SizePolicy policy,
                              std::stop_token stop) {
    return readScreenshot(std::filesystem::path(QFile::encodeName(path).toStdString()), profile,
                          policy, std::move(stop));
}

ScreenshotFile readScreenshot(const std::filesystem::path& file, const DeviceProfile& profile,
                              SizePolicy policy, std::stop_token stop) {
    // The name's bytes are kept as they are: a name that is not UTF-8 still opens.
    const QString path = QFile::decodeName(file.c_str());
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        return unreadable(path, openFailure(errno));
    if (S_ISDIR(info.st_mode))
        return unreadable(path, QStringLiteral("it is a folder"));
    if (!S_ISREG(info.st_mode))
        return unreadable(path, QStringLiteral("it is not a regular file"));
    if (info.st_size == 0)
        return unreadable(path, QStringLiteral("the file is empty"));

    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return unreadable(path, openFailure(errno));
    QFile source;
    if (!source.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return unreadable(path, source.errorString().toLower());
    }
    return readScreenshot(source, path, profile, policy, std::move(stop));
}

ScreenshotFile readScreenshot(QIODevice& source, const QString& name, const DeviceProfile& profile,
                              SizePolicy policy, std::stop_token stop) {
    if (stop.stop_requested())
        return cancelled(name);
    // A PNG that the fast decoder takes never starts Qt's image reader, whose format probing
    // loads every image-format plugin; any other picture, or a PNG it cannot take, goes to Qt.
    if (const std::optional<QSize> size = pngSize(source)) {
        ScreenshotFile file;
        file.size = *size;
        if (!acceptsSize(*size, name, profile, policy, file))
            return file;
        std::optional<QByteArray> bytes = readWhole(source, name, file, stop);
        if (file.status == ScreenshotFile::Status::Cancelled)
            return file;
        if (bytes) {
            if (std::optional<QImage> decoded = decodeScreenshotPng(*bytes, size->height(), stop)) {
                file.status = ScreenshotFile::Status::Accepted;
                file.image = std::move(*decoded);
                return file;
            }
            if (stop.stop_requested())
                return cancelled(name);
        }
        if (!source.seek(0))
            return unreadable(name, source.errorString().toLower());
    }
    QImageReader reader(&source);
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
    std::optional<QByteArray> bytes = readWhole(source, name, file, stop);
    if (!bytes)
        return file;
    const QByteArray format = reader.format();
    if (format == "jpeg") {
        const JpegEnd end = findJpegEnd({reinterpret_cast<const std::uint8_t*>(bytes->constData()),
                                         static_cast<std::size_t>(bytes->size())});
        if (end == JpegEnd::CutShort)
            return unreadable(name, QStringLiteral("the file ends before the end of the picture"));
        if (end == JpegEnd::TooManyScans) {
            return unreadable(name, QStringLiteral("the JPEG holds more than %1 scans, far more "
                                                   "than a screenshot's, and would take minutes "
                                                   "to decode")
                                        .arg(kMostJpegScans));
        }
    }
    StoppableBytes buffer(*bytes, stop);
    buffer.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    QImageReader decoder(&buffer, format);
    decoder.setAutoTransform(false);
    QImage image;
    const bool decoded = decoder.read(&image);
    // A reader whose reads fail may still hand back the part it had: after a stop, none of it.
    if (stop.stop_requested())
        return cancelled(name);
    if (!decoded)
        return unreadable(name, decoder.errorString().toLower());
    if (image.size() != size)
        return unreadable(name, QStringLiteral("its size changed on decoding"));
    file.status = ScreenshotFile::Status::Accepted;
    file.image = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    return file;
}

QString statusWord(ScreenshotFile::Status status) {
    switch (status) {
        case ScreenshotFile::Status::Accepted:
            return QStringLiteral("scanned");
        case ScreenshotFile::Status::NotAScreenshot:
            return QStringLiteral("not-a-screenshot");
        case ScreenshotFile::Status::Cancelled:
            return QStringLiteral("cancelled");
        case ScreenshotFile::Status::Unreadable:
            break;
    }
    return QStringLiteral("unreadable");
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
