// The fast PNG decoder gives exactly the pixels that Qt's reader gives, or leaves the picture to
// Qt; asked for fewer rows, it decodes those rows alike and leaves the rest black.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <cstring>
#include <string>
#include <vector>

#include "png_decoder.h"

namespace vellicor {
namespace {

QImage byQt(const QByteArray& bytes) {
    return QImage::fromData(bytes).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "PNG"));
    return bytes;
}

// Noise, so that every filter type and every alpha level turns up.
QImage noise(QImage::Format format, int width, int height) {
    QImage image(width, height, format);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto* line = image.scanLine(y);
        for (qsizetype i = 0; i < image.bytesPerLine(); ++i) {
            line[i] = static_cast<uchar>(y % 3 == 0 ? random.bounded(256) : (i * y) & 0xFF);
        }
    }
    return image;
}

void expectRowsEqual(const QImage& a, const QImage& b, int rows, const std::string& what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    ASSERT_EQ(a.format(), b.format()) << what;
    for (int y = 0; y < rows; ++y) {
        ASSERT_EQ(std::memcmp(a.constScanLine(y), b.constScanLine(y),
                              static_cast<std::size_t>(a.width()) * 4),
                  0)
            << what << ", row " << y;
    }
}

struct Picture {
    std::string name;
    QByteArray bytes;
    bool fastKind;  // 8-bit RGB or RGBA: the fast decoder must take it
};

std::vector<Picture> pictures() {
    std::vector<Picture> all{
        {"RGB", pngOf(noise(QImage::Format_RGB32, 64, 40)), true},
        {"RGBA with every alpha", pngOf(noise(QImage::Format_ARGB32, 64, 40)), true},
        {"16-bit RGBA", pngOf(noise(QImage::Format_RGBA64, 33, 21)), false},
        {"grey", pngOf(noise(QImage::Format_Grayscale8, 33, 21)), false},
        {"palette",
         pngOf(noise(QImage::Format_RGB32, 33, 21).convertToFormat(QImage::Format_Indexed8)),
         false},
    };
    // Real screenshots, when the machine has them.
    QDirIterator shots(QStringLiteral(VELLICOR_SHARED_SCREENS), {QStringLiteral("*.png")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (shots.hasNext()) {
        QFile file(shots.next());
        if (file.open(QIODevice::ReadOnly)) {
            all.push_back({file.fileName().toStdString(), file.readAll(), false});
        }
    }
    return all;
}

TEST(PngDecoding, GivesQtsPixelsOrLeavesThePictureToQt) {
    int decodedFast = 0;
    for (const Picture& picture : pictures()) {
        const QImage reference = byQt(picture.bytes);
        ASSERT_FALSE(reference.isNull()) << picture.name;
        const auto fast = decodeScreenshotPng(picture.bytes, reference.height());
        EXPECT_TRUE(fast.has_value() || !picture.fastKind) << picture.name;
        if (fast) {
            ++decodedFast;
            expectRowsEqual(*fast, reference, reference.height(), picture.name);
        }
    }
    EXPECT_GE(decodedFast, 2);
}

TEST(PngDecoding, DecodesTheRowsAskedForAndLeavesTheRestBlack) {
    for (const QImage::Format format : {QImage::Format_ARGB32, QImage::Format_RGB32}) {
        const QByteArray bytes = pngOf(noise(format, 50, 30));
        const QImage reference = byQt(bytes);
        for (const int rows : {0, 1, 17, 29}) {
            const auto fast = decodeScreenshotPng(bytes, rows);
            ASSERT_TRUE(fast.has_value()) << rows;
            expectRowsEqual(*fast, reference, rows, std::to_string(rows) + " rows");
            for (int y = rows; y < fast->height(); ++y) {
                for (int x = 0; x < fast->width(); ++x) {
                    ASSERT_EQ(fast->pixel(x, y), QColor(Qt::black).rgba()) << rows << ": " << y;
                }
            }
        }
    }
}

TEST(PngDecoding, ADamagedOrCutPngIsLeftToQt) {
    const QByteArray bytes = pngOf(noise(QImage::Format_RGB32, 40, 40));
    ASSERT_TRUE(decodeScreenshotPng(bytes, 40).has_value());
    QByteArray damaged = bytes;
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x55);
    for (const QByteArray& bad :
         {bytes.left(bytes.size() / 2), damaged, QByteArray("\x89PNG"), QByteArray()}) {
        EXPECT_FALSE(decodeScreenshotPng(bad, 40).has_value()) << bad.size();
    }
}

}  // namespace
}  // namespace vellicor
