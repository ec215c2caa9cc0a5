// The fast PNG decoder gives exactly the pixels that Qt's reader gives, or leaves the picture to
// Qt; asked for fewer rows, it decodes those rows alike and leaves the rest black. It takes the
// chunk layouts phones write and refuses the ones Qt must judge.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fast_png.h"
#include "png_layout.h"
#include "png_unfilter.h"

namespace vellicor {
namespace {

using test::Chunk;
using test::chunksOf;
using test::pngFrom;

// Null when Qt can't read the bytes. The format has four bytes to a pixel, which the row
// comparison below counts on.
QImage byQt(const QByteArray& bytes) {
    return QImage::fromData(bytes).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // EXPECT, because ASSERT can't be used in a function that returns a value; after a failed save
    // the caller still gets whatever was written.
    EXPECT_TRUE(image.save(&buffer, "PNG"));
    return bytes;
}

// Noise, so that every filter type and every alpha level turns up.
QImage noise(QImage::Format format, int width, int height) {
    QImage image(width, height, format);
    // The fixed seed gives the same picture on every call and every run, so a failure can be
    // repeated.
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto* line = image.scanLine(y);
        for (qsizetype i = 0; i < image.bytesPerLine(); ++i) {
            // Every third row is random. The others are ramps with a step of y that wrap at 256:
            // in row 4, byte 70 is 280 & 0xFF = 24. Such even steps suit PNG's difference filters,
            // while random rows don't.
            line[i] = static_cast<uchar>(y % 3 == 0 ? random.bounded(256) : (i * y) & 0xFF);
        }
    }
    return image;
}

// An ASSERT here leaves only this helper, not the calling test, so a loop over pictures goes on to
// the next one. Sizes are compared first so that every row read from one image exists in the
// other.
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

// True when the header says 8-bit RGB or RGBA, deflate, one filter method, not interlaced.
bool isFastKind(const QByteArray& png) {
    // The signature takes 8 bytes, the length and type of IHDR 8 more and its body 13, which makes
    // 29. With that many bytes, offset 28, the last one read below, is in range.
    if (png.size() < 29 || png.mid(12, 4) != "IHDR")
        return false;
    const auto at = [&png](int i) { return static_cast<unsigned char>(png[i]); };
    // In order: bit depth, colour type (2 is RGB, 6 is RGBA), compression, filter method and
    // interlacing.
    return at(24) == 8 && (at(25) == 2 || at(25) == 6) && at(26) == 0 && at(27) == 0 && at(28) == 0;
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
    // Real screenshots, when the build was given them (an empty folder name would be the
    // current folder).
    const QString screens = QStringLiteral(VELLICOR_SCREENS_DIR);
    QDirIterator shots(screens, {QStringLiteral("*.png")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (!screens.isEmpty() && shots.hasNext()) {
        QFile file(shots.next());
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            // Nobody has labelled these files, so their own header decides whether the fast
            // decoder is obliged to take them.
            all.push_back({file.fileName().toStdString(), bytes, isFastKind(bytes)});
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
        // This binds one way only: a fast kind must be decoded, while another kind may be decoded
        // or left. Whatever is decoded has to match Qt's pixels.
        EXPECT_TRUE(fast.has_value() || !picture.fastKind) << picture.name;
        if (fast) {
            ++decodedFast;
            expectRowsEqual(*fast, reference, reference.height(), picture.name);
        }
    }
    // The generated RGB and RGBA pictures are enough to reach two, so a pass means that pixels
    // really were compared.
    EXPECT_GE(decodedFast, 2);
}

// A PNG of 8-bit RGB or RGBA whose rows are filtered as given, cycling through filters: the
// filtered bytes are mostly zero with a few random ones, so that the unfiltered rows hold flat
// runs broken by steps, as a screenshot's do, and the filters' fast paths over flat rows above
// meet every edge and the rows' ends.
QByteArray filteredPng(int width, int height, bool alpha, const std::vector<int>& filters) {
    const int pixelBytes = alpha ? 4 : 3;
    QByteArray raw;
    QRandomGenerator random(static_cast<quint32>(width * 131 + height));
    for (int y = 0; y < height; ++y) {
        raw += static_cast<char>(filters[static_cast<std::size_t>(y) % filters.size()]);
        const bool noisy = y % 5 == 0;
        for (int i = 0; i < width * pixelBytes; ++i) {
            const bool step = noisy ? random.bounded(2) == 0 : random.bounded(23) == 0;
            raw += static_cast<char>(step ? random.bounded(256) : 0);
        }
    }
    QByteArray header(13, '\0');
    const auto put = [&header](int at, int value) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
    };
    put(0, width);
    put(4, height);
    header[8] = 8;
    header[9] = static_cast<char>(alpha ? 6 : 2);
    // qCompress puts the length before a zlib stream.
    return pngFrom({{"IHDR", header}, {"IDAT", qCompress(raw).mid(4)}, {"IEND", {}}});
}

TEST(PngDecoding, UndoesEachFilterAsQtDoesOverFlatRunsAndRowEnds) {
    const std::vector<std::vector<int>> filterCycles{{4}, {1}, {4, 2, 4, 1, 3, 0}, {3, 4}};
    int decoded = 0;
    for (const bool alpha : {false, true}) {
        for (const int width : {1, 2, 4, 5, 6, 16, 17, 21, 64, 123}) {
            for (const std::vector<int>& filters : filterCycles) {
                const QByteArray png = filteredPng(width, 24, alpha, filters);
                const std::string what = std::string(alpha ? "RGBA " : "RGB ") +
                                         std::to_string(width) + " wide, filters from " +
                                         std::to_string(filters.front());
                const QImage reference = byQt(png);
                ASSERT_FALSE(reference.isNull()) << what;
                const auto fast = decodeScreenshotPng(png, reference.height());
                ASSERT_TRUE(fast.has_value()) << what;
                expectRowsEqual(*fast, reference, reference.height(), what);
                ++decoded;
            }
        }
    }
    EXPECT_EQ(decoded, 80);
}

// A row undone in place (as the decoder undoes rows of 4 bytes a pixel, where they were
// inflated) comes out as it does into a buffer of its own; the wider fast paths must leave the
// bytes they have not reached yet as they were.
TEST(PngDecoding, UndoesARowInPlaceAsIntoAnotherBuffer) {
    QRandomGenerator random(11);
    for (const std::size_t pixelBytes : {std::size_t{3}, std::size_t{4}}) {
        for (const std::size_t pixels : {std::size_t{1}, std::size_t{6}, std::size_t{37}}) {
            const std::size_t size = pixels * pixelBytes;
            // Flat above, with one step, so that the flat paths are taken and left.
            std::vector<std::uint8_t> prior(size, 90);
            prior[size / 2] = 7;
            std::vector<std::uint8_t> filtered(size);
            for (std::uint8_t& byte : filtered)
                byte = static_cast<std::uint8_t>(random.bounded(8) == 0 ? random.bounded(256) : 0);
            for (const int filterType : {0, 1, 2, 3, 4}) {
                const auto filter = static_cast<std::uint8_t>(filterType);
                std::vector<std::uint8_t> apart(size);
                ASSERT_TRUE(pictures::unfilterRow(filter, filtered.data(), apart.data(),
                                                  prior.data(), size, pixelBytes));
                std::vector<std::uint8_t> inPlace = filtered;
                ASSERT_TRUE(pictures::unfilterRow(filter, inPlace.data(), inPlace.data(),
                                                  prior.data(), size, pixelBytes));
                EXPECT_EQ(inPlace, apart) << pixelBytes << " bytes, " << pixels << " pixels, "
                                          << "filter " << int{filter};
                if (pixelBytes != 4)
                    continue;
                std::vector<std::uint8_t> rgba = filtered;
                const pictures::UnfilteredRow row =
                    pictures::unfilterRgbaRow(filter, rgba.data(), rgba.data(), prior.data(), size);
                EXPECT_TRUE(row.valid);
                EXPECT_EQ(rgba, apart) << pixels << " pixels, filter " << int{filter};
            }
        }
    }
    EXPECT_FALSE(pictures::unfilterRow(5, nullptr, nullptr, nullptr, 0, 4));
}

// An Up row of RGBA is told opaque on the way, and so skips premultiplying, only when every
// pixel is: a pixel that is not, in the wide part or in the bytes past it, is seen.
TEST(PngDecoding, TellsAnUpRowOpaqueOnlyWhenEveryPixelIs) {
    struct Case {
        std::size_t pixels;
        std::size_t seeThrough;  // the pixel whose alpha is not 0xFF, or none
        bool opaque;
    };
    constexpr std::size_t kNone = ~std::size_t{0};
    for (const Case c : {Case{9, kNone, true}, Case{9, 2, false}, Case{9, 8, false},
                         Case{4, kNone, true}, Case{3, 0, false}}) {
        std::vector<std::uint8_t> prior(c.pixels * 4, 0);
        std::vector<std::uint8_t> row(c.pixels * 4, 0x40);
        for (std::size_t x = 0; x < c.pixels; ++x)
            row[4 * x + 3] = x == c.seeThrough ? 0x80 : 0xFF;
        const pictures::UnfilteredRow unfiltered =
            pictures::unfilterRgbaRow(2, row.data(), row.data(), prior.data(), row.size());
        EXPECT_TRUE(unfiltered.valid);
        EXPECT_EQ(unfiltered.opaque, c.opaque) << c.pixels << " pixels, " << c.seeThrough;
    }
}

TEST(PngDecoding, DecodesTheRowsAskedForAndLeavesTheRestBlack) {
    for (const QImage::Format format : {QImage::Format_ARGB32, QImage::Format_RGB32}) {
        const QByteArray bytes = pngOf(noise(format, 50, 30));
        const QImage reference = byQt(bytes);
        // All below the height of 30, so black rows always remain to be checked: all 30 of them
        // for 0, just the last for 29.
        for (const int rows : {0, 1, 17, 29}) {
            const auto fast = decodeScreenshotPng(bytes, rows);
            ASSERT_TRUE(fast.has_value()) << rows;
            expectRowsEqual(*fast, reference, rows, std::to_string(rows) + " rows");
            for (int y = rows; y < fast->height(); ++y) {
                for (int x = 0; x < fast->width(); ++x) {
                    // Opaque black, 0xff000000: a row left at zero, which is transparent, would
                    // fail.
                    ASSERT_EQ(fast->pixel(x, y), QColor(Qt::black).rgba()) << rows << ": " << y;
                }
            }
        }
    }
}

TEST(PngDecoding, ADamagedOrCutPngIsLeftToQt) {
    const QByteArray bytes = pngOf(noise(QImage::Format_RGB32, 40, 40));
    // The whole picture has to decode first, or the refusals below would prove nothing about the
    // damage.
    ASSERT_TRUE(decodeScreenshotPng(bytes, 40).has_value());
    QByteArray damaged = bytes;
    // XOR with a value other than zero changes the byte whatever it was. The chunk's stored CRC
    // stays as it was and no longer fits.
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x55);
    for (const QByteArray& bad :
         {bytes.left(bytes.size() / 2), damaged, QByteArray("\x89PNG"), QByteArray()}) {
        // The size tells in the message which of the four inputs was accepted.
        EXPECT_FALSE(decodeScreenshotPng(bad, 40).has_value()) << bad.size();
    }
}

// Image data whose own check (the Adler-32 that ends the zlib stream) is wrong, in chunks whose
// CRCs are right, is not decoded, whichever rows are asked for: the rows not asked for are
// checked too.
TEST(PngDecoding, ImageDataFailingItsOwnCheckIsLeftToQt) {
    for (const QImage::Format format : {QImage::Format_ARGB32, QImage::Format_RGB32}) {
        const QByteArray bytes = pngOf(noise(format, 50, 30));
        std::vector<Chunk> chunks = chunksOf(bytes);
        for (Chunk& chunk : chunks) {
            if (chunk.type == "IDAT")
                chunk.body[chunk.body.size() - 1] = static_cast<char>(chunk.body.back() ^ 1);
        }
        const QByteArray wrongCheck = pngFrom(chunks);
        for (const int rows : {30, 5}) {
            EXPECT_TRUE(decodeScreenshotPng(bytes, rows).has_value()) << rows;
            EXPECT_FALSE(decodeScreenshotPng(wrongCheck, rows).has_value()) << rows;
        }
    }
}

// The chunks of a Qt-written picture with its image data cut into pieces of 500 bytes, and
// extra chunks put before the image data and after it.
std::vector<Chunk> laidOut(const QImage& image, const std::vector<Chunk>& before,
                           const std::vector<Chunk>& after, const std::vector<Chunk>& between) {
    std::vector<Chunk> out;
    QByteArray data;
    for (const Chunk& chunk : chunksOf(pngOf(image))) {
        if (chunk.type == "IDAT")
            data += chunk.body;
    }
    // Only IHDR and the image data are kept from Qt's file. Other chunks Qt wrote are dropped, so
    // the extra chunks are exactly those the caller passed.
    out.push_back(chunksOf(pngOf(image)).front());  // IHDR
    out.insert(out.end(), before.begin(), before.end());
    // The IDAT bodies form one compressed stream that may be cut anywhere: 1200 bytes become 500,
    // 500 and 200. The chunks in "between" split the image data only if there are more than 500
    // bytes of it, as the noise used below provides.
    for (qsizetype at = 0; at < data.size(); at += 500) {
        out.push_back({"IDAT", data.mid(at, 500)});
        if (at == 0)
            out.insert(out.end(), between.begin(), between.end());
    }
    out.insert(out.end(), after.begin(), after.end());
    out.push_back({"IEND", {}});
    return out;
}

// The body of a tRNS chunk for an RGB picture: three 16-bit samples, high byte first. An 8-bit
// value goes in the low byte, so a red of 0x12 becomes 00 12. The zero bytes need their explicit
// length of 1, since a plain "\0" would count as empty.
QByteArray rgbOfFirstPixel(const QImage& image) {
    const QRgb first = image.pixel(0, 0);
    return QByteArray::fromRawData("\0", 1) + char(qRed(first)) + QByteArray("\0", 1) +
           char(qGreen(first)) + QByteArray("\0", 1) + char(qBlue(first));
}

TEST(PngDecoding, TakesThePhonesChunkLayoutsAndRefusesWhatQtMustJudge) {
    const QImage rgb = noise(QImage::Format_RGB32, 61, 37);
    const QImage rgba = noise(QImage::Format_ARGB32, 61, 37);
    // A small first letter marks a chunk as ancillary, one a decoder may skip; a capital, as in
    // "ABCD" below, marks it as critical.
    const Chunk iDOT{"iDOT", QByteArray(28, '\1')};
    const Chunk sRGB{"sRGB", QByteArray(1, '\0')};
    const Chunk gAMA{"gAMA", QByteArray::fromHex("000186a0")};  // a gamma of 1.0, not sRGB's
    const Chunk pHYs{"pHYs", QByteArray::fromHex("00000b1300000b1301")};
    const Chunk eXIf{"eXIf", QByteArray::fromHex("4d4d002a00000008000000000000")};
    const Chunk transparent{"tRNS", rgbOfFirstPixel(rgb)};
    struct Case {
        const char* what;
        QByteArray png;
        bool fast;
    };
    QByteArray badCrc = pngFrom(laidOut(rgb, {iDOT}, {}, {}));
    // 8 bytes of signature and 25 of IHDR (4 + 4 + 13 + 4) lead to iDOT, which laidOut puts next.
    // 12 further on, past its length and type, is the fifth of its 28 body bytes. pngFrom has
    // already written the CRC, so the flipped bit makes it wrong.
    badCrc[8 + 25 + 12] = static_cast<char>(badCrc[8 + 25 + 12] ^ 1);  // inside iDOT's body
    // The third case is used again by its index after the loop, so a new one must not be put
    // before it.
    const std::vector<Case> cases{
        {"RGBA, Apple's layout", pngFrom(laidOut(rgba, {sRGB, iDOT}, {eXIf}, {})), true},
        {"RGB, colour and size chunks", pngFrom(laidOut(rgb, {gAMA, sRGB, pHYs}, {eXIf}, {})),
         true},
        {"RGB, a see-through colour", pngFrom(laidOut(rgb, {transparent}, {}, {})), true},
        {"image data cut by another chunk", pngFrom(laidOut(rgb, {}, {}, {pHYs})), false},
        {"a see-through colour after the image data", pngFrom(laidOut(rgb, {}, {transparent}, {})),
         false},
        {"RGBA with a see-through colour", pngFrom(laidOut(rgba, {transparent}, {}, {})), false},
        {"an unknown critical chunk", pngFrom(laidOut(rgb, {{"ABCD", "x"}}, {}, {})), false},
        {"an ancillary chunk's CRC wrong", badCrc, false},
    };
    for (const Case& c : cases) {
        // Far more rows than the 37 there are, which asks for the whole picture.
        const auto fast = decodeScreenshotPng(c.png, 1 << 20);
        ASSERT_EQ(fast.has_value(), c.fast) << c.what;
        if (fast)
            expectRowsEqual(*fast, byQt(c.png), fast->height(), c.what);
    }
    // The see-through colour is really there: its pixels come out transparent.
    const auto clear = decodeScreenshotPng(cases[2].png, 1 << 20);
    ASSERT_TRUE(clear.has_value());
    // In premultiplied form a fully transparent pixel has zero colour as well as zero alpha.
    EXPECT_EQ(clear->pixel(0, 0), 0u);
}

}  // namespace
}  // namespace vellicor
