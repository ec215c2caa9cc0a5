// A reading whose stop is requested delivers nothing, whichever decoder holds the picture and
// whenever the stop comes: before the reading, while the file is read, or once it has been read
// whole and the decode is under way.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <stop_token>
#include <string>
#include <vector>

#include "encoded_picture.h"
#include "fast_png.h"
#include "vellicor/platform/screenshot_file.h"
#include "vellicor/reading/device_profile.h"

namespace vellicor {
namespace {

using test::encodedPicture;

// A screenshot-sized picture of noise, so that no decoder finds a shortcut through it.
QImage noise(QImage::Format format, const DeviceProfile& profile) {
    QImage image(profile.expectedWidth(), profile.expectedHeight(), format);
    QRandomGenerator random(11);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = image.scanLine(y);
        for (qsizetype i = 0; i < image.bytesPerLine(); ++i)
            line[i] = static_cast<uchar>(random.bounded(256));
    }
    return image;
}

// The picture's bytes as a file would give them; the stop is requested from its reads.
class StoppingSource final : public QBuffer {
  public:
    enum class When { Never, FirstRead, AtTheEnd };

    StoppingSource(const QByteArray& bytes, std::stop_source stop, When when)
        : stop_(std::move(stop)), when_(when) {
        setData(bytes);
    }

  protected:
    qint64 readData(char* data, qint64 most) override {
        const qint64 count = QBuffer::readData(data, most);
        if ((when_ == When::FirstRead && count > 0) || (when_ == When::AtTheEnd && count == 0))
            stop_.request_stop();
        return count;
    }

  private:
    std::stop_source stop_;
    When when_;
};

struct Picture {
    std::string name;  // which decoder takes it
    QByteArray bytes;
};

std::vector<Picture> pictures(const DeviceProfile& profile) {
    return {
        {"PNG, the fast decoder", encodedPicture(noise(QImage::Format_RGB32, profile), "png")},
        {"16-bit PNG, Qt's decoder", encodedPicture(noise(QImage::Format_RGBA64, profile), "png")},
        {"progressive JPEG, Qt's decoder",
         encodedPicture(noise(QImage::Format_RGB32, profile), "jpeg", true)},
    };
}

TEST(StoppedReading, DeliversNothingWheneverTheStopComes) {
    const DeviceProfile profile;
    struct Moment {
        const char* what;
        StoppingSource::When when;
        bool before;
    };
    const std::vector<Moment> moments{
        {"before the reading", StoppingSource::When::Never, true},
        {"at the first read", StoppingSource::When::FirstRead, false},
        {"once the file is read whole", StoppingSource::When::AtTheEnd, false},
    };
    for (const Picture& picture : pictures(profile)) {
        {
            // Unstopped, the same source gives the picture: the stops below are what refuse it.
            std::stop_source stop;
            StoppingSource source(picture.bytes, stop, StoppingSource::When::Never);
            ASSERT_TRUE(source.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
            const ScreenshotFile file =
                readScreenshot(source, QStringLiteral("shot"), profile,
                               SizePolicy::DeviceScreenshot, stop.get_token());
            ASSERT_EQ(file.status, ScreenshotFile::Status::Accepted)
                << picture.name << ": " << file.error.toStdString();
        }
        for (const Moment& moment : moments) {
            std::stop_source stop;
            if (moment.before)
                stop.request_stop();
            StoppingSource source(picture.bytes, stop, moment.when);
            ASSERT_TRUE(source.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
            const ScreenshotFile file =
                readScreenshot(source, QStringLiteral("shot"), profile,
                               SizePolicy::DeviceScreenshot, stop.get_token());
            EXPECT_EQ(file.status, ScreenshotFile::Status::Cancelled)
                << picture.name << ", stopped " << moment.what;
            EXPECT_TRUE(file.image.isNull()) << picture.name << ", stopped " << moment.what;
            EXPECT_TRUE(file.error.contains(QStringLiteral("shot")));
        }
    }
}

TEST(StoppedReading, FastDecoderGivesNothingOnceStopped) {
    const QByteArray bytes = encodedPicture(noise(QImage::Format_RGB32, DeviceProfile{}), "png");
    std::stop_source stop;
    ASSERT_TRUE(decodeScreenshotPng(bytes, 1 << 30, stop.get_token()).has_value());
    stop.request_stop();
    EXPECT_FALSE(decodeScreenshotPng(bytes, 1 << 30, stop.get_token()).has_value());
}

}  // namespace
}  // namespace vellicor
