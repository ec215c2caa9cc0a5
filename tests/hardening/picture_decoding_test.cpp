// The picture reader without Qt gives exactly the pixels that Qt's reader gives, for every kind of
// picture the tool reads, and refuses what Qt refuses; it bounds what a file can cost (a chunk
// claiming more than the file, scans past the limit however the file hides them, a JPEG cut
// short) and reads pictures up to the documented 40 million pixels. A FIFO swapped in for a
// picture never holds the reading up.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bad_files.h"
#include "encoded_picture.h"
#include "png_layout.h"
#include "vellicor/platform/picture_file.h"
#include "vellicor/platform/pictures/jpeg_decoder.h"

namespace vellicor {
namespace {

using test::Chunk;
using test::chunksOf;
using test::encodedPicture;
using test::pngFrom;

std::span<const std::uint8_t> spanOf(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
            static_cast<std::size_t>(bytes.size())};
}

PictureFile decoded(const QByteArray& bytes) {
    return decodePicture(spanOf(bytes), "picture", DeviceProfile{}, SizePolicy::AnySize);
}

QImage byQt(const QByteArray& bytes) {
    return QImage::fromData(bytes).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

// Noise over smooth ramps, so that every filter, every alpha level and every colour turns up.
QImage noise(QImage::Format format, int width, int height) {
    QImage image(width, height, format);
    QRandomGenerator random(5);
    for (int y = 0; y < height; ++y) {
        auto* line = image.scanLine(y);
        for (qsizetype i = 0; i < image.bytesPerLine(); ++i)
            line[i] = static_cast<uchar>(y % 3 == 0 ? random.bounded(256) : (i * y) & 0xFF);
    }
    return image;
}

QImage withAlphaPalette(int width, int height) {
    QImage image = noise(QImage::Format_RGB32, width, height)
                       .convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    QList<QRgb> colours = image.colorTable();
    for (qsizetype i = 0; i < colours.size(); ++i)
        colours[i] = qRgba(qRed(colours[i]), qGreen(colours[i]), qBlue(colours[i]),
                           static_cast<int>((i * 37) % 256));
    image.setColorTable(colours);
    return image;
}

void expectSamePixels(const PictureFile& ours, const QImage& reference, const std::string& what) {
    ASSERT_EQ(ours.status, PictureFile::Status::Accepted) << what << ": " << ours.error;
    ASSERT_FALSE(reference.isNull()) << what;
    ASSERT_EQ(ours.pixels.width, reference.width()) << what;
    ASSERT_EQ(ours.pixels.height, reference.height()) << what;
    for (int y = 0; y < reference.height(); ++y) {
        ASSERT_EQ(
            std::memcmp(ours.pixels.row(y), reference.constScanLine(y), ours.pixels.rowBytes()), 0)
            << what << ", row " << y;
    }
}

struct Picture {
    std::string name;
    QByteArray bytes;
};

std::vector<Picture> everyKind() {
    std::vector<Picture> all{
        {"PNG, RGB", encodedPicture(noise(QImage::Format_RGB32, 61, 40), "png")},
        {"PNG, RGBA", encodedPicture(noise(QImage::Format_ARGB32, 61, 40), "png")},
        {"PNG, 16-bit RGBA", encodedPicture(noise(QImage::Format_RGBA64, 33, 21), "png")},
        {"PNG, 16-bit RGB", encodedPicture(noise(QImage::Format_RGBX64, 33, 21), "png")},
        {"PNG, grey", encodedPicture(noise(QImage::Format_Grayscale8, 33, 21), "png")},
        {"PNG, 16-bit grey", encodedPicture(noise(QImage::Format_Grayscale16, 33, 21), "png")},
        {"PNG, palette",
         encodedPicture(noise(QImage::Format_RGB32, 33, 21)
                            .convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither),
                        "png")},
        {"PNG, palette with alpha", encodedPicture(withAlphaPalette(33, 21), "png")},
        {"PNG, one bit",
         encodedPicture(noise(QImage::Format_RGB32, 35, 21).convertToFormat(QImage::Format_Mono),
                        "png")},
        {"JPEG", encodedPicture(noise(QImage::Format_RGB32, 61, 40), "jpeg")},
        {"JPEG, progressive", encodedPicture(noise(QImage::Format_RGB32, 61, 40), "jpeg", true)},
        {"JPEG, grey", encodedPicture(noise(QImage::Format_Grayscale8, 61, 40), "jpeg")},
        {"GIF", QByteArray::fromStdString(test::gifOf(noise(QImage::Format_RGB32, 61, 40)))},
    };
    // Real screenshots, when the build was given them (an empty folder name would be the
    // current folder).
    const QString screens = QStringLiteral(VELLICOR_SCREENS_DIR);
    QDirIterator shots(screens, {"*.png", "*.jpg"}, QDir::Files, QDirIterator::Subdirectories);
    while (!screens.isEmpty() && shots.hasNext()) {
        QFile file(shots.next());
        if (file.open(QIODevice::ReadOnly))
            all.push_back({file.fileName().toStdString(), file.readAll()});
    }
    return all;
}

TEST(PictureDecoding, GivesQtsPixelsForEveryKindOfPicture) {
    for (const Picture& picture : everyKind())
        expectSamePixels(decoded(picture.bytes), byQt(picture.bytes), picture.name);
}

TEST(PictureDecoding, RefusesThePngsQtRefusesAndTakesTheOnesItTakes) {
    const QImage image = noise(QImage::Format_RGB32, 40, 30);
    const std::vector<Chunk> written = chunksOf(encodedPicture(image, "png"));
    const auto chunk = [&written](const char* type) {
        for (const Chunk& c : written)
            if (c.type == type)
                return c;
        ADD_FAILURE() << "no " << type;
        return Chunk{};
    };
    const Chunk header = chunk("IHDR");
    const Chunk data = chunk("IDAT");
    const Chunk end = chunk("IEND");
    const std::vector<Chunk> plain{header, data, end};
    const Chunk text{"tEXt", QByteArray("Comment\0hi", 10)};
    QByteArray badDataCrc = pngFrom(plain);
    badDataCrc[8 + 25 + 8 + 4] = static_cast<char>(badDataCrc[8 + 25 + 8 + 4] ^ 1);
    struct Case {
        const char* what;
        QByteArray png;
    };
    const std::vector<Case> cases{
        {"the plain layout", pngFrom(plain)},
        {"a text chunk after the image data", pngFrom({header, data, text, end})},
        {"an empty IDAT, then text, then the image data",
         pngFrom({header, {"IDAT", {}}, text, data, end})},
        {"cut in half", pngFrom(plain).left(pngFrom(plain).size() / 2)},
        {"no IEND", pngFrom({header, data})},
        {"the image data's CRC wrong", badDataCrc},
        {"no image data", pngFrom({header, end})},
        {"a text chunk claiming 2^31 - 1 bytes",
         pngFrom({header, {"tEXt", "x", 0x7FFFFFFF}, data, end})},
        {"a second header", pngFrom({header, header, data, end})},
    };
    for (const Case& c : cases) {
        const QImage reference = byQt(c.png);
        const PictureFile ours = decoded(c.png);
        if (reference.isNull()) {
            EXPECT_EQ(ours.status, PictureFile::Status::Unreadable) << c.what;
        } else {
            expectSamePixels(ours, reference, c.what);
        }
    }
}

TEST(PictureDecoding, AChunkClaimingMoreThanTheFileIsRefusedBeforeAnyDecoder) {
    const std::vector<Chunk> written =
        chunksOf(encodedPicture(noise(QImage::Format_RGB32, 8, 8), "png"));
    const QByteArray bomb =
        pngFrom({written.front(), {"tEXt", "x", 0x7FFFFFFF}, written[1], written.back()});
    ASSERT_LT(bomb.size(), 400);
    const PictureFile file = decoded(bomb);
    EXPECT_EQ(file.status, PictureFile::Status::Unreadable);
    EXPECT_EQ(file.error, "picture: cannot be read as a picture: unable to read image data.");
}

// The segments of a JPEG: each marker with its bytes up to the next marker (a scan's entropy-coded
// data travels with its header).
std::vector<QByteArray> segmentsOf(const QByteArray& jpeg) {
    std::vector<QByteArray> segments;
    qsizetype start = 0;
    for (qsizetype at = 2; at + 1 < jpeg.size(); ++at) {
        const auto byte = static_cast<unsigned char>(jpeg[at]);
        const auto next = static_cast<unsigned char>(jpeg[at + 1]);
        if (byte == 0xFF && next != 0x00 && next != 0xFF && !(next >= 0xD0 && next <= 0xD7)) {
            segments.push_back(jpeg.mid(start, at - start));
            start = at;
        }
    }
    segments.push_back(jpeg.mid(start));
    return segments;
}

// A progressive JPEG whose last refinement scan comes again and again, with stray bytes before
// the first repeat when strayBytes is set.
QByteArray jpegWithScans(int extraScans, bool strayBytes) {
    const QByteArray progressive =
        encodedPicture(noise(QImage::Format_RGB32, 64, 48), "jpeg", true);
    const std::vector<QByteArray> segments = segmentsOf(progressive);
    QByteArray lastScan;
    for (const QByteArray& segment : segments)
        if (segment.startsWith("\xFF\xDA"))
            lastScan = segment;
    EXPECT_FALSE(lastScan.isEmpty());
    QByteArray jpeg;
    for (std::size_t i = 0; i + 1 < segments.size(); ++i)
        jpeg += segments[i];
    if (strayBytes)
        jpeg += QByteArray(1, '\0');
    for (int i = 0; i < extraScans; ++i)
        jpeg += lastScan;
    return jpeg + segments.back();  // the end of the image
}

TEST(PictureDecoding, AJpegScanLimitThatStrayBytesCannotLift) {
    EXPECT_EQ(decoded(jpegWithScans(5, false)).status, PictureFile::Status::Accepted);
    EXPECT_EQ(decoded(jpegWithScans(5, true)).status, PictureFile::Status::Accepted);
    for (const bool stray : {false, true}) {
        const QByteArray jpeg = jpegWithScans(pictures::kMostJpegScans, stray);
        const PictureFile file = decoded(jpeg);
        EXPECT_EQ(file.status, PictureFile::Status::Unreadable) << stray;
        EXPECT_NE(file.error.find("more than 256 scans"), std::string::npos) << file.error;
        // The decoder counts the scans itself: no walk of the file before it is needed.
        const pictures::JpegDecoding decoding = pictures::decodeJpeg(spanOf(jpeg), 1 << 20);
        EXPECT_FALSE(decoding.pixels.has_value()) << stray;
        EXPECT_NE(decoding.failure.find("more than 256 scans"), std::string::npos) << stray;
    }
}

TEST(PictureDecoding, AJpegCutShortIsRefusedWithOrWithoutStrayBytes) {
    for (const bool progressive : {false, true}) {
        QByteArray jpeg = encodedPicture(noise(QImage::Format_RGB32, 64, 64), "jpeg", progressive);
        const std::vector<QByteArray> segments = segmentsOf(jpeg);
        QByteArray stray = segments[0];  // the start of the image, then a stray byte
        stray += '\0';
        for (std::size_t i = 1; i < segments.size(); ++i)
            stray += segments[i];
        for (const QByteArray& whole : {jpeg, stray}) {
            ASSERT_EQ(decoded(whole).status, PictureFile::Status::Accepted) << progressive;
            const QByteArray cut = whole.left(whole.size() * 9 / 10);
            const PictureFile file = decoded(cut);
            EXPECT_EQ(file.status, PictureFile::Status::Unreadable) << progressive;
            const pictures::JpegDecoding decoding = pictures::decodeJpeg(spanOf(cut), 1 << 20);
            EXPECT_EQ(decoding.failure, "the file ends before the end of the picture");
        }
    }
}

TEST(PictureDecoding, PicturesUpToFortyMillionPixelsDecode) {
    // 7000 x 5000 pixels: 35 million, past Qt's 128 MB allocation limit in 4 bytes a pixel.
    QImage big(7000, 5000, QImage::Format_RGB32);
    for (int y = 0; y < big.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(big.scanLine(y));
        for (int x = 0; x < big.width(); ++x)
            line[x] = qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF);
    }
    const struct {
        const char* what;
        QByteArray bytes;
    } pictures[] = {
        {"JPEG", encodedPicture(big, "jpeg")},
        {"palette PNG",
         encodedPicture(big.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither), "png")},
    };
    for (const auto& picture : pictures) {
        const PictureFile file = decoded(picture.bytes);
        ASSERT_EQ(file.status, PictureFile::Status::Accepted) << picture.what << ": " << file.error;
        EXPECT_EQ(file.pixels.width, 7000);
        EXPECT_EQ(file.pixels.height, 5000);
    }
}

// A picture's block holds every byte asked for, at the sizes where its rounding to whole large
// pages changes (a block rounded down would let the decoders write past its end), and a block of
// half a large page or more starts on one, so that the system can lay it on large pages whole.
TEST(PictureStorage, ABlockHoldsEveryByteAskedForAndLargeOnesStartOnALargePage) {
    constexpr std::size_t kLargePage = std::size_t{2} << 20;
    const struct {
        std::size_t size;
        bool onLargePage;
    } cases[] = {
        {0, false},
        {1, false},
        {kLargePage / 2 - 1, false},
        {kLargePage / 2, true},
        {kLargePage - 1, true},
        {kLargePage, true},
        {kLargePage + 1, true},
        {1125 * 4 * 2436 + 2436, true},  // a tall phone's RGBA rows with their filter bytes
    };
    for (const auto& c : cases) {
        const Pixels::Bytes bytes = Pixels::allocateBytes(c.size);
        ASSERT_NE(bytes.get(), nullptr) << c.size;
        EXPECT_GE(malloc_usable_size(bytes.get() - bytes.get_deleter().offset),
                  bytes.get_deleter().offset + c.size)
            << c.size;
        const bool aligned = reinterpret_cast<std::uintptr_t>(bytes.get()) % kLargePage == 0;
        if (c.onLargePage) {
            EXPECT_TRUE(aligned) << c.size;
        }
        // Every byte asked for written and read back: under the address sanitizer a short block
        // is caught here.
        if (c.size > 0) {
            std::memset(bytes.get(), 0x5A, c.size);
            EXPECT_EQ(bytes[c.size - 1], 0x5A) << c.size;
        }
    }
}

// The path names a picture and a FIFO in turn, swapped in one step by another thread while the
// reader reads it: every reading ends, with the picture or with "not a regular file".
TEST(PictureFileReading, AFifoSwappedInForThePictureNeverHoldsTheReadingUp) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string picture = dir.filePath("shot.png").toStdString();
    const std::string fifo = dir.filePath("fifo").toStdString();
    QFile file(QString::fromStdString(picture));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(encodedPicture(noise(QImage::Format_RGB32, 16, 16), "png"));
    file.close();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    std::atomic<bool> done = false;
    std::thread swapper([&] {
        while (!done.load())
            ::renameat2(AT_FDCWD, picture.c_str(), AT_FDCWD, fifo.c_str(), RENAME_EXCHANGE);
    });
    auto readings = std::async(std::launch::async, [&] {
        for (int i = 0; i < 400; ++i) {
            const PictureFile read = readPictureFile(picture, DeviceProfile{}, SizePolicy::AnySize);
            EXPECT_TRUE(read.status == PictureFile::Status::Accepted ||
                        read.error.ends_with("it is not a regular file."))
                << read.error;
        }
    });
    // A reading held up in open() would wait for a writer for ever; a minute is plenty for 400
    // readings on a busy machine, and the writer opened below then frees a held-up reader.
    const bool ended = readings.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
    done = true;
    swapper.join();
    if (!ended) {
        // Leave the picture at its path, and give the held-up reader its writer.
        struct stat info {};
        if (::stat(picture.c_str(), &info) == 0 && S_ISFIFO(info.st_mode))
            ::renameat2(AT_FDCWD, picture.c_str(), AT_FDCWD, fifo.c_str(), RENAME_EXCHANGE);
        ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
    }
    EXPECT_TRUE(ended) << "a reading waited on the FIFO";
    readings.wait();
}

}  // namespace
}  // namespace vellicor
