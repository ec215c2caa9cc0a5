// BMP, the portable any-maps, X bitmaps and icons, read without Qt, give the status, the sentence
// and the pixels that Qt's reader gave the tool for them: written here in every layout the
// decoders know (each header, depth, compression, mask and largest value), with random pixels, and
// given to both. One reading is better on purpose: a BMP whose rows run top down (a negative
// height), which Qt sized as invalid, is read, to the pixels Qt's decode gives.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "vellicor/platform/picture_file.h"

namespace vellicor {
namespace {

// Gives a view of the string's own bytes without copying them, so the string has to outlive it.
// The length comes from size(), which keeps the zero bytes that binary pictures are full of.
std::span<const std::uint8_t> spanOf(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// Starts as Unreadable, so the failing paths of readByQt have only to fill in the sentence; the
// status turns to Accepted just once, after Qt has decoded the pixels.
struct Reading {
    PictureFile::Status status = PictureFile::Status::Unreadable;
    std::string error;
    QImage image;  // when Accepted, RGBA premultiplied
};

// What the tool did with a picture of a format of Qt's alone: the size from the header, then
// Qt's decode; sizeCheck false for the pictures whose header Qt misread.
Reading readByQt(const std::string& bytes, bool sizeCheck = true) {
    // The buffer reads from this array through a pointer and the reader reads from the buffer, so
    // the three are declared in this order and live until the function returns.
    QByteArray copy = QByteArray::fromStdString(bytes);
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The bytes come with no file name, so the format has to be found from the content.
    reader.setDecideFormatFromContent(true);
    // Orientation stored in a picture is not applied, so the rows and columns stay as they lie in
    // the file.
    reader.setAutoTransform(false);
    // Asked before anything is decoded, so this is the size that the header gives.
    const QSize size = reader.size();
    Reading reading;
    if (sizeCheck && (!size.isValid() || size.isEmpty())) {
        // Both sentences are for a missing size: canRead() tells a format that Qt recognises from
        // bytes that it does not.
        reading.error = reader.canRead() ? "picture: cannot be read as a picture: its size cannot "
                                           "be read."
                                         : "picture: cannot be read as a picture: not a picture "
                                           "in a known format.";
        return reading;
    }
    QImage image;
    if (!reader.read(&image)) {
        // Qt's own message is lowered and closed with a full stop to fit the shape of the tool's
        // sentences, since expectAsQt compares the text exactly.
        reading.error = "picture: cannot be read as a picture: " +
                        reader.errorString().toLower().toStdString() + ".";
        return reading;
    }
    reading.status = PictureFile::Status::Accepted;
    // This format holds four bytes a pixel in the order red, green, blue, alpha on any machine,
    // whatever format Qt decoded to. That is what lets expectAsQt compare whole rows as plain
    // memory.
    reading.image = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    return reading;
}

// read: the picture is one Qt reads (so that a layout both refuse does not pass unseen).
void expectAsQt(const std::string& bytes, const Reading& qt, const std::string& what,
                bool read = false) {
    // A failed ASSERT leaves this function only, not the test that called it, so the loops of the
    // callers go on to their next picture.
    if (read) {
        ASSERT_EQ(qt.status, PictureFile::Status::Accepted) << what << ": " << qt.error;
    }
    // The name handed in is the word that the sentences of readByQt begin with; a change to one
    // needs the same change to the other. The size policy matters because many of these pictures
    // are tiny, down to 1 x 1.
    const PictureFile ours = decodePicture(spanOf(bytes), "picture", {}, SizePolicy::AnySize);
    ASSERT_EQ(ours.status, qt.status) << what << ": " << ours.error << " / " << qt.error;
    // When both refuse there are no pixels to compare, only the reason given.
    if (qt.status != PictureFile::Status::Accepted) {
        EXPECT_EQ(ours.error, qt.error) << what;
        return;
    }
    // Width and height are asserted before the rows, because the loop below takes its bounds from
    // Qt's image and reads the same rows and bytes from both.
    ASSERT_EQ(ours.pixels.width, qt.image.width()) << what;
    ASSERT_EQ(ours.pixels.height, qt.image.height()) << what;
    for (int y = 0; y < qt.image.height(); ++y) {
        ASSERT_EQ(
            std::memcmp(ours.pixels.row(y), qt.image.constScanLine(y), ours.pixels.rowBytes()), 0)
            << what << ", row " << y;
    }
}

// Appends the low byte first, as BMP and icon files store numbers: 0x1234 becomes 34 12. Bits
// above the sixteenth are dropped.
void put16(std::string& s, std::uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}

// Low half first, then the high half, which makes four bytes from the lowest to the highest: 300,
// or 0x012C, becomes 2C 01 00 00.
void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// --- BMP ----------------------------------------------------------------------------------------

struct BmpLayout {
    // bmpLayouts() fills these fields by position, as in {header, 24, 0, {}, 0, false, 37}, so a
    // new field belongs at the end.
    std::uint32_t header = 40;  // 12, 40, 64, 108, 124
    int bits = 24;
    std::uint32_t compression = 0;     // 0 plain, 1 RLE8, 2 RLE4, 3 masks
    std::vector<std::uint32_t> masks;  // red, green, blue (alpha with a header of 108 or more)
    std::uint32_t colours = 0;         // colours in the palette; 0 for all 2^bits
    bool topDown = false;
    std::uint32_t gap = 0;  // bytes between the tables and the pixels, which the offset skips
};

// Names a layout in the messages of failed checks. The masks and the gap are not told, so layouts
// that differ only in those share one text.
std::string describe(const BmpLayout& l, int width, int height) {
    return "BMP " + std::to_string(l.header) + "-byte header, " + std::to_string(l.bits) +
           " bits, compression " + std::to_string(l.compression) + ", " + std::to_string(width) +
           " x " + std::to_string(height) + (l.topDown ? ", top down" : "") + ", " +
           std::to_string(l.colours) + " colours";
}

// Runs of random lengths and absolute stretches that cover every pixel of each row.
std::string runLengthRows(int width, int height, int bits, std::mt19937& random) {
    std::string data;
    std::uniform_int_distribution<int> byte(0, 255);
    for (int y = 0; y < height; ++y) {
        int x = 0;
        while (x < width) {
            const int left = width - x;
            // Capped at what is left of the row, so a run never crosses into the next one and x
            // ends exactly at width.
            const int length = std::min(left, std::uniform_int_distribution<int>(1, 12)(random));
            // An absolute stretch needs at least three pixels: after a zero byte, the values 0, 1
            // and 2 are the codes for end of row, end of picture and a jump, so a shorter stretch
            // would be read as one of them.
            if (length >= 3 && byte(random) % 2 == 0) {
                data += '\0';
                data += static_cast<char>(length);
                // With 4 bits, two pixels share a byte and an odd last one takes a byte of its
                // own: 5 pixels take 3 bytes.
                const int stored = bits == 4 ? (length + 1) / 2 : length;
                for (int i = 0; i < stored; ++i)
                    data += static_cast<char>(byte(random));
                // Absolute stretches fill up to an even number of bytes; without the extra zero
                // the decoder would take the next code from the wrong place. The 3 bytes of the
                // example above get a fourth.
                if (stored % 2 == 1)
                    data += '\0';
            } else {
                // An encoded run: the count, then one byte to repeat. With 4 bits that byte holds
                // two colours, which take turns along the run.
                data += static_cast<char>(length);
                data += static_cast<char>(byte(random));
            }
            x += length;
        }
        // Zero, zero ends the row. The length 2 is given because a string made from the literal
        // alone would stop at its first zero byte and be empty.
        data += std::string("\0\0", 2);
    }
    // Zero, one ends the picture.
    data += std::string("\0\1", 2);
    return data;
}

// Builds the tables and the pixel data first, since the headers written after them state their
// sizes, and joins the parts at the end in the order of the file: file header, info header,
// tables, pixels.
std::string bmpOf(const BmpLayout& l, int width, int height, std::mt19937& random) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::string tables;
    if (l.bits <= 8) {
        const std::uint32_t count = l.colours != 0 ? l.colours : 1u << l.bits;
        for (std::uint32_t i = 0; i < count; ++i) {
            // Palette entries take three bytes after the 12-byte header and four after the longer
            // ones.
            for (int c = 0; c < (l.header == 12 ? 3 : 4); ++c)
                tables += static_cast<char>(byte(random));
        }
    } else if (l.compression == 3 && l.header < 108) {
        // Headers of 40 and 64 bytes have no room for masks, so the three colour masks follow them
        // as a table and a fourth, for alpha, is left out. The layout must hold at least three
        // masks.
        for (std::size_t i = 0; i < 3; ++i)
            put32(tables, l.masks[i]);
    }
    // The gap counts as part of the tables, so the pixel offset below steps over it. A decoder
    // that took the pixels straight after the tables would read these bytes as colours.
    tables += std::string(l.gap, '\x55');
    std::string data;
    if (l.compression == 1 || l.compression == 2) {
        data = runLengthRows(width, height, l.bits, random);
    } else {
        // Rows are rounded up to whole groups of 32 bits. For width 7 at 24 bits: 168 + 31 = 199,
        // 199 / 32 = 6, times 4 gives 24 bytes, of which 21 are pixels. The filling is random too,
        // so a decoder that let it into the picture would show.
        const std::size_t rowBytes = ((static_cast<std::size_t>(width) * l.bits + 31) / 32) * 4;
        for (std::size_t i = 0; i < rowBytes * static_cast<std::size_t>(height); ++i)
            data += static_cast<char>(byte(random));
    }
    std::string info;
    put32(info, l.header);
    // The 12-byte header has only 16-bit sizes, the planes and the depth. It has no field for
    // compression, colours or masks.
    if (l.header == 12) {
        put16(info, static_cast<std::uint32_t>(width));
        put16(info, static_cast<std::uint32_t>(height));
        put16(info, 1);
        put16(info, static_cast<std::uint32_t>(l.bits));
    } else {
        put32(info, static_cast<std::uint32_t>(width));
        // Rows that run top down are marked by a negative height, stored in two's complement: -6
        // becomes 0xFFFFFFFA.
        put32(info, static_cast<std::uint32_t>(l.topDown ? -height : height));
        put16(info, 1);
        put16(info, static_cast<std::uint32_t>(l.bits));
        put32(info, l.compression);
        put32(info, static_cast<std::uint32_t>(data.size()));
        put32(info, 2835);
        put32(info, 2835);
        put32(info, l.colours);
        put32(info, 0);
        // From 108 bytes on, the masks stand inside the header, right after the first 40 bytes,
        // and a missing one is written as 0.
        if (l.header >= 108) {
            for (std::size_t i = 0; i < 4; ++i)
                put32(info, i < l.masks.size() ? l.masks[i] : 0);
        }
        // Zeros fill the fields not written above: 24 bytes for a header of 64, none for one of
        // 40.
        info.resize(l.header, '\0');
    }
    // Counted from the start of the file, whose own header takes 14 bytes. With a 40-byte header
    // and 256 palette entries it is 14 + 40 + 1024 = 1078.
    const auto offset = static_cast<std::uint32_t>(14 + info.size() + tables.size());
    std::string file = "BM";
    put32(file, offset + static_cast<std::uint32_t>(data.size()));
    put32(file, 0);
    put32(file, offset);
    return file + info + tables + data;
}

std::vector<BmpLayout> bmpLayouts() {
    std::vector<BmpLayout> all;
    for (const std::uint32_t header : {12u, 40u, 64u, 108u, 124u}) {
        for (const int bits : {1, 4, 8, 24})
            all.push_back({header, bits, 0, {}});
        // The 12-byte header cannot state any of the layouts that follow.
        if (header == 12)
            continue;
        all.push_back({header, 16, 0, {}});
        all.push_back({header, 32, 0, {}});
        all.push_back({header, 8, 0, {}, 3});   // a short palette: the other indexes are black
        all.push_back({header, 8, 1, {}, 16});  // RLE8
        all.push_back({header, 4, 2, {}});      // RLE4
        all.push_back({header, 24, 0, {}, 0, false, 37});
        const std::vector<std::vector<std::uint32_t>> masks{
            {0xF800, 0x07E0, 0x001F},
            {0x7C00, 0x03E0, 0x001F},
            {0x0F00, 0x00F0, 0x000F, 0xF000},
            {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
            {0xFF, 0xFF00, 0xFF0000},
            {0x3FF00000, 0x000FFC00, 0x000003FF},
            {0x00FF0000, 0x0000FF00, 0x000000FF, 0x0}};
        // The colour masks decide the depth: 0xF800, 0x07E0 and 0x001F together make 0xFFFF and
        // fit 16 bits, while a mask that reaches past bit 15 needs 32.
        for (const auto& m : masks)
            all.push_back({header, (m[0] | m[1] | m[2]) > 0xFFFF ? 32 : 16, 3, m});
    }
    return all;
}

TEST(BitmapDecoding, BmpGivesQtsPixels) {
    // The fixed seed lets a failure come back on the next run. One generator serves all pictures
    // in turn, so a layout added in the middle changes the random bytes of those after it.
    std::mt19937 random(3);
    for (const BmpLayout& layout : bmpLayouts()) {
        // Widths 1, 7 and 33 leave filling at the end of rows in the depths below 32 bits, while
        // 64 pixels end exactly on a 32-bit border in each depth.
        for (const auto& [width, height] : {std::pair{1, 1}, {7, 3}, {33, 17}, {64, 5}}) {
            const std::string bytes = bmpOf(layout, width, height, random);
            expectAsQt(bytes, readByQt(bytes), describe(layout, width, height), true);
        }
    }
}

TEST(BitmapDecoding, ABmpOfRowsTopDownIsReadAsQtDecodesIt) {
    std::mt19937 random(4);
    for (BmpLayout layout : bmpLayouts()) {
        if (layout.header == 12 || layout.compression == 1 || layout.compression == 2)
            continue;  // no sign in an OS/2 header; run-length rows only run bottom up
        // The layout is a copy, made by the loop, so it can be turned over here without touching
        // the list.
        layout.topDown = true;
        const std::string bytes = bmpOf(layout, 9, 6, random);
        // The size check is off because Qt's size() reports a negative height as invalid, though
        // its read() decodes the picture.
        expectAsQt(bytes, readByQt(bytes, false), describe(layout, 9, 6), true);
    }
}

TEST(BitmapDecoding, BrokenBmpsAreRefusedAsQtRefusedThem) {
    std::mt19937 random(5);
    // A plain 40-byte header with 8 bits and a full palette, 6 x 4. The offsets below rest on this
    // layout: header length at 14, width at 18, height at 22, planes at 26, bits at 28,
    // compression at 30 and colours at 46.
    const std::string good = bmpOf({40, 8, 0, {}}, 6, 4, random);
    std::vector<std::pair<std::string, std::string>> broken;
    // Overwrites bytes in place and keeps the length, so each patched file differs from the good
    // one in a single field.
    const auto patched = [&](std::size_t at, std::string with) {
        std::string bytes = good;
        bytes.replace(at, with.size(), with);
        return bytes;
    };
    broken.emplace_back("header of 52 bytes", patched(14, std::string("\x34\0\0\0", 4)));
    broken.emplace_back("width 0", patched(18, std::string("\0\0\0\0", 4)));
    broken.emplace_back("height 0", patched(22, std::string("\0\0\0\0", 4)));
    broken.emplace_back("negative width", patched(18, std::string("\xFA\xFF\xFF\xFF", 4)));
    broken.emplace_back("2 planes", patched(26, std::string("\2\0", 2)));
    broken.emplace_back("7 bits", patched(28, std::string("\7\0", 2)));
    broken.emplace_back("RLE4 of 8 bits", patched(30, std::string("\2\0\0\0", 4)));
    broken.emplace_back("compression 4", patched(30, std::string("\4\0\0\0", 4)));
    // 0x2C and 1 make 44 + 256 = 300, more than the 256 colours that 8 bits can tell apart.
    broken.emplace_back("300 colours", patched(46, std::string("\x2C\1\0\0", 4)));
    broken.emplace_back("cut in the header", good.substr(0, 30));
    // The two headers end at byte 54, so 6 bytes of the palette are left, one entry and a half.
    broken.emplace_back("cut in the palette", good.substr(0, 60));
    broken.emplace_back("only the magic", "BM");
    for (const auto& [what, bytes] : broken)
        expectAsQt(bytes, readByQt(bytes), what);
}

// --- PBM, PGM, PPM ------------------------------------------------------------------------------

// A separator of the text kinds and of the header: spaces, line ends, a comment.
std::string separator(std::mt19937& random) {
    switch (std::uniform_int_distribution<int>(0, 5)(random)) {
        case 0:
            return "\n";
        case 1:
            return "  ";
        case 2:
            return "\t";
        case 3:
            // The blank keeps the # from touching the number before it, and the line end closes
            // the comment so that the next number is read again.
            return " # a comment\n";
        case 4:
            return "\r\n";
        default:
            return " ";
    }
}

// Kinds 1 to 3 are text and 4 to 6 their raw forms; within each group come bitmap, grey and
// colour.
std::string pnmOf(int kind, int width, int height, std::uint32_t largest, bool overRange,
                  std::mt19937& random) {
    std::string bytes = "P" + std::to_string(kind) + separator(random) + std::to_string(width) +
                        separator(random) + std::to_string(height);
    // Bitmaps have no largest value in their header.
    if (kind != 1 && kind != 4)
        bytes += separator(random) + std::to_string(largest);
    // Raw data starts after exactly one white-space character. A random separator here could be
    // longer, and its rest would be taken as pixels.
    bytes += kind <= 3 ? separator(random) : "\n";
    const int channels = kind % 3 == 0 ? 3 : 1;
    // Past the range means up to twice the largest value: 100 gives samples up to 200. The cap is
    // the most that two raw bytes can hold.
    const std::uint32_t top = kind == 1   ? 1
                              : overRange ? std::min<std::uint32_t>(largest * 2, 0xFFFF)
                                          : largest;
    std::uniform_int_distribution<std::uint32_t> sample(0, top);
    std::uniform_int_distribution<int> byte(0, 255);
    if (kind == 4) {
        // Raw bitmap rows end on a whole byte: width 9 takes 2 bytes, so 4 rows take 8. The spare
        // bits are random as well.
        for (int i = 0; i < (width + 7) / 8 * height; ++i)
            bytes += static_cast<char>(byte(random));
        return bytes;
    }
    for (int i = 0; i < width * height * channels; ++i) {
        const std::uint32_t value = sample(random);
        if (kind <= 3) {
            bytes += std::to_string(value) + separator(random);
        } else if (largest > 255) {
            // Samples of two bytes have the high one first, the other way round from put16.
            bytes += static_cast<char>(value >> 8);
            bytes += static_cast<char>(value & 0xFF);
        } else {
            // One byte a sample while the largest value is at most 255. With a largest value of
            // 200 and samples past it, 300 is stored as its low byte, 44.
            bytes += static_cast<char>(value & 0xFF);
        }
    }
    return bytes;
}

TEST(BitmapDecoding, PortableAnyMapsGiveQtsPixels) {
    std::mt19937 random(6);
    for (int kind = 1; kind <= 6; ++kind) {
        for (const std::uint32_t largest : {1u, 7u, 15u, 100u, 200u, 255u, 256u, 1000u, 65535u}) {
            // The largest value is not written for bitmaps, so one pass is enough for them.
            if ((kind == 1 || kind == 4) && largest != 1)
                continue;
            for (const bool overRange : {false, true}) {
                // Bitmaps have no range to pass, twice 255 no longer fits a raw byte, and 65535 is
                // already the cap in pnmOf.
                if (overRange && (kind == 1 || kind == 4 || largest == 255 || largest == 65535))
                    continue;
                for (const auto& [width, height] : {std::pair{1, 1}, {9, 4}, {17, 3}}) {
                    const std::string bytes =
                        pnmOf(kind, width, height, largest, overRange, random);
                    expectAsQt(bytes, readByQt(bytes),
                               "P" + std::to_string(kind) + " largest " + std::to_string(largest) +
                                   (overRange ? " past it " : " ") + std::to_string(width) + " x " +
                                   std::to_string(height) + ": " + bytes.substr(0, 40),
                               true);
                }
            }
        }
    }
}

TEST(BitmapDecoding, BrokenPortableAnyMapsAreRefusedAsQtRefusedThem) {
    // The names tell what is odd about each file, not how it ends: the check runs without
    // demanding that Qt reads it, so both may also accept one, as long as the pixels agree.
    const std::vector<std::pair<std::string, std::string>> broken{
        {"no size", "P6"},
        {"width 0", "P6 0 2 255 "},
        {"largest 0", "P6 1 1 0 abc"},
        {"largest past 16 bits", "P5 1 1 70000 ab"},
        {"cut raw", std::string("P6 2 1 255 \1\2\3\4", 15)},
        {"cut text", "P2 3 1 255 1 2"},
        {"negative sample", "P2 3 1 255 -1 2 3"},
        {"letters for numbers", "P3 1 1 255 a b c"},
        {"no data for a bitmap", "P4 3 1 "},
        {"one digit string for a bitmap's row", "P1 3 2 101010"},
        {"P7", "P7\nWIDTH 1\n"},
        {"data straight after the largest value", std::string("P5 3 1 255\1\2\3", 13)},
        {"a comment after the largest value", std::string("P5 3 1 255#c\n\1\2\3", 16)},
        {"a carriage return before the data", std::string("P5 3 1 255\r\n\1\2\3", 16)},
        {"numbers that end in commas", "P2 3 1 255 1,2,3"},
    };
    for (const auto& [what, bytes] : broken)
        expectAsQt(bytes, readByQt(bytes), what);
}

// --- XBM ----------------------------------------------------------------------------------------

// An XBM's source laid out at random: the bytes on lines of random length (some past the 299
// bytes Qt's reader takes at a time), some cut short, a comment before the header.
std::string xbmOf(int width, int height, std::mt19937& random, bool cut) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> choice(0, 9);
    std::string text;
    if (choice(random) < 3)
        text += "/* made by a test */\n";
    text += "#define shot_width " + std::to_string(width) + "\n";
    text += "#define shot_height " + std::to_string(height) + (choice(random) < 2 ? "\r\n" : "\n");
    text += "static unsigned char shot_bits[] = {";
    // Each row starts on a new byte: 10 pixels take 2 bytes, so 2 rows take 4.
    const int whole = (width + 7) / 8 * height;
    // A cut picture loses 1 to 10 bytes but keeps at least one: with 4 bytes and a draw of 7, 4 -
    // 7 - 1 is below 1, so 1 stays.
    const int count = cut ? std::max(1, whole - choice(random) - 1) : whole;
    for (int i = 0; i < count; ++i) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02x", byte(random));
        text += hex;
        // A new line follows about one byte in five, so line lengths vary widely. At up to 60
        // bytes of six characters or so, a large picture can have a line longer than one piece of
        // Qt's reader.
        if (i + 1 < count)
            text += choice(random) < 2 ? ",\n   " : choice(random) < 1 ? "," : ", ";
    }
    return text + " };\n";
}

TEST(BitmapDecoding, XbmGivesQtsPixels) {
    std::mt19937 random(8);
    for (int i = 0; i < 300; ++i) {
        const int width = std::uniform_int_distribution<int>(1, 40)(random);
        const int height = std::uniform_int_distribution<int>(1, 12)(random);
        // One picture in five lacks its last bytes, and the last argument below demands that Qt
        // reads those too.
        const bool cut = i % 5 == 4;
        const std::string bytes = xbmOf(width, height, random, cut);
        expectAsQt(bytes, readByQt(bytes), "XBM " + bytes.substr(0, 80), true);
    }
}

TEST(BitmapDecoding, XbmsAreTakenAndRefusedAsQtTookAndRefusedThem) {
    const std::string bits = "static char t_bits[] = {0x01,0x02,0xff,0x80};\n";
    const std::string header = "#define t_width 10\n#define t_height 2\n";
    // In the two cases about 299-byte pieces, the blanks place the cut: 297 blanks and "0x" fill a
    // piece, so both digits fall into the next, while 296 blanks and "0x1" part the two digits.
    const std::vector<std::pair<std::string, std::string>> files{
        {"the height first", "#define t_height 2\n#define t_width 10\n" + bits},
        {"one hex digit", header + "static char t_bits[] = {0x1,0x02,0xff,0x80};\n"},
        {"one hex digit last", header + "static char t_bits[] = {0x01,0x02,0xff,0x8};\n"},
        {"decimal bytes", header + "static char t_bits[] = {1,2,3,4};\n"},
        {"0X", header + "static char t_bits[] = {0X01,0x02,0xff,0x80};\n"},
        {"hot spot between", header + "#define t_x_hot 1\n" + bits},
        {"hot spot before", "#define t_x_hot 1\n" + header + bits},
        {"spaces and tabs", "#define   t_width   10  \n#define t_height\t2\n" + bits},
        {"no line end at the end", header + "static char t_bits[] = {0x01,0x02,0xff,0x80};"},
        {"no line end after the height", "#define t_width 10\n#define t_height 2"},
        {"height 0", "#define t_width 10\n#define t_height 0\n" + bits},
        {"width past 32767", "#define t_width 40000\n#define t_height 2\n" + bits},
        {"a sign", "#define t_width +10\n#define t_height 2\n" + bits},
        {"a comment after the width", "#define t_width 10 /* w */\n#define t_height 2\n" + bits},
        {"a zero byte in the data", header + std::string("{0x01,0x02,\0 0xff,0x80};\n", 26)},
        {"a header line of 300 bytes",
         "#define t_width 10" + std::string(290, ' ') + "\n" + "#define t_height 2\n" + bits},
        {"4 KB before the header", std::string(4100, '\n') + header + bits},
        {"no bytes", header + "static char t_bits[] = { };\n"},
        {"a 0x cut by the 299-byte pieces",
         header + std::string(297, ' ') + "0x12,0x34,0x56,0x78,0x9a,0xbc};\n"},
        {"a byte cut by the 299-byte pieces",
         header + std::string(296, ' ') + "0x12,0x34,0x56,0x78,0x9a,0xbc};\n"},
        {"a line of text first", "hello\n" + header + bits},
    };
    for (const auto& [what, bytes] : files)
        expectAsQt(bytes, readByQt(bytes), what);
}

// --- ICO and CUR --------------------------------------------------------------------------------

struct IconLayout {
    int type = 1;   // 1 an icon, 2 a cursor
    int bits = 32;  // 0: a PNG
    // Palette entries for depths up to 8 bits; 0 stands for all 2^bits, as in BmpLayout.
    std::uint32_t colours = 0;
    int width = 5;
    int height = 3;
    int entryWidth = -1;  // the directory's width when not the picture's (0 standing for 256)
};

std::string iconOf(const IconLayout& l, std::mt19937& random) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::string image;
    if (l.bits == 0) {
        QImage picture(l.width, l.height, QImage::Format_ARGB32);
        for (int y = 0; y < l.height; ++y) {
            for (int x = 0; x < l.width; ++x)
                picture.setPixel(x, y,
                                 static_cast<QRgb>(byte(random) << 24 | byte(random) << 16 |
                                                   byte(random) << 8 | byte(random)));
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        image = png.toStdString();
    } else {
        put32(image, 40);
        put32(image, static_cast<std::uint32_t>(l.width));
        // The height in an icon's bitmap header counts the colour rows and the mask rows together,
        // so a picture of 3 rows states 6.
        put32(image, static_cast<std::uint32_t>(2 * l.height));
        put16(image, 1);
        put16(image, static_cast<std::uint32_t>(l.bits));
        put32(image, 0);
        put32(image, 0);
        put32(image, 0);
        put32(image, 0);
        put32(image, l.colours);
        put32(image, 0);
        const std::uint32_t colours = l.bits > 8 ? 0 : l.colours != 0 ? l.colours : 1u << l.bits;
        // Colour rows and the 1-bit mask rows are each rounded up to 32 bits. At 5 x 3 and 24 bits
        // a row takes 16 bytes and its mask 4, which makes 60 bytes in all.
        const std::size_t rowBytes = (static_cast<std::size_t>(l.width) * l.bits + 31) / 32 * 4;
        const std::size_t maskBytes = (static_cast<std::size_t>(l.width) + 31) / 32 * 4;
        const std::size_t count = 4 * colours + (rowBytes + maskBytes) * l.height;
        for (std::size_t i = 0; i < count; ++i)
            image += static_cast<char>(byte(random));
    }
    const int entryWidth = l.entryWidth >= 0 ? l.entryWidth : l.width;
    std::string file;
    put16(file, 0);
    put16(file, static_cast<std::uint32_t>(l.type));
    put16(file, 1);
    // The directory has one byte for the width, so 256 turns into 0, which readers take as 256.
    file += static_cast<char>(entryWidth & 0xFF);
    file += static_cast<char>(l.height & 0xFF);
    // The colour count also has one byte: 4 bits give 16, while the 256 of 8 bits wraps to 0.
    file += static_cast<char>(l.bits <= 8 && l.bits > 0 ? 1 << l.bits : 0);
    file += '\0';
    put16(file, 1);
    put16(file, static_cast<std::uint32_t>(l.bits == 0 ? 32 : l.bits));
    put32(file, static_cast<std::uint32_t>(image.size()));
    // The picture starts after the 6-byte file header and the single 16-byte directory entry.
    put32(file, 22);
    return file + image;
}

TEST(BitmapDecoding, IconsAndCursorsGiveQtsPixels) {
    std::mt19937 random(9);
    std::vector<IconLayout> layouts;
    for (const int type : {1, 2}) {
        for (const int bits : {0, 1, 4, 8, 24, 32}) {
            layouts.push_back({type, bits, 0, 5, 3});
            layouts.push_back({type, bits, 0, 33, 17});
        }
        layouts.push_back({type, 8, 5, 7, 4});  // a short palette
        layouts.push_back({type, 4, 3, 9, 2});
        layouts.push_back({type, 32, 0, 256, 2, 0});  // 0 in the directory for 256
    }
    for (const IconLayout& l : layouts) {
        const std::string bytes = iconOf(l, random);
        expectAsQt(bytes, readByQt(bytes),
                   (l.type == 1 ? "ICO " : "CUR ") + std::to_string(l.bits) + " bits " +
                       std::to_string(l.width) + " x " + std::to_string(l.height),
                   true);
    }
}

TEST(BitmapDecoding, IconsAreTakenAndRefusedAsQtTookAndRefusedThem) {
    std::mt19937 random(10);
    const std::vector<std::pair<std::string, IconLayout>> layouts{
        {"16 bits", {1, 16, 0, 4, 3}},
        {"a PNG of another size than the directory's", {1, 0, 0, 6, 3, 5}},
        {"a bitmap of another width than the directory's", {1, 32, 0, 6, 3, 5}},
        {"a bitmap wider than 256", {1, 32, 0, 300, 2, 0}},
        {"300 colours", {1, 8, 300, 4, 3}},
    };
    for (const auto& [what, layout] : layouts) {
        const std::string bytes = iconOf(layout, random);
        expectAsQt(bytes, readByQt(bytes), what);
    }
    // Its 1110 bytes are 22 of directory, 40 of header, 1024 of palette and 24 of colour and mask
    // rows. The cut of 20 bytes below therefore removes the whole mask and part of the colours,
    // and the patched offset of 65535 lies far past the end.
    const std::string good = iconOf({1, 8, 0, 4, 3}, random);
    const std::vector<std::pair<std::string, std::string>> broken{
        {"type 3", good.substr(0, 2) + std::string("\3", 1) + good.substr(3)},
        {"cut in the directory", good.substr(0, 12)},
        {"cut in the bitmap", good.substr(0, good.size() - 20)},
        {"an offset past the end",
         good.substr(0, 18) + std::string("\xFF\xFF\0\0", 4) + good.substr(22)},
    };
    for (const auto& [what, bytes] : broken)
        expectAsQt(bytes, readByQt(bytes), what);
}

}  // namespace
}  // namespace vellicor
