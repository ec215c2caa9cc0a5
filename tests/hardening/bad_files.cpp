/*
 * Puts PNG and GIF bytes together in a std::string and leaves it to writeFile to store them. The
 * PNGs go through putChunk, which adds true lengths and checksums, so a decoder has to face the
 * size in the header itself. The text-chunk variant is spliced into such a finished PNG. The GIF
 * writer reduces the picture to palette indices, then packs each index as a fixed-width code.
 */
#include "bad_files.h"

#include <QFile>
#include <QHash>

#include <array>
#include <vector>

namespace vellicor::test {

namespace {

// Table-driven CRC-32 of the bytes from index from to the end, as PNG chunks use it. The table is
// built once, on the first call.
std::uint32_t crc32(const std::string& bytes, std::size_t from) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = from; i < bytes.size(); ++i)
        c = table[(c ^ static_cast<std::uint8_t>(bytes[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void putBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>(value >> shift));
}

// The length counts data alone, while the checksum covers type and data, hence typeAt is taken
// after the length. An empty IEND gets length 0 and a checksum over its four type bytes.
void putChunk(std::string& out, const char* type, const std::string& data) {
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.append(type, 4);
    out += data;
    putBigEndian(out, crc32(out, typeAt));
}

void putLittle16(std::string& out, int value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

}  // namespace

std::string pngWithDeclaredSize(std::uint32_t width, std::uint32_t height) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    putBigEndian(header, width);
    putBigEndian(header, height);
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, deflate, no interlace
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
    putChunk(png, "IEND", "");
    return png;
}

std::string pngWithTextClaiming(std::uint32_t length) {
    std::string png = pngWithDeclaredSize(640, 1136);
    std::string text;
    // putChunk would store the true length, so the field is written directly. Just 287 bytes (7 +
    // 280) follow the type, with no checksum.
    putBigEndian(text, length);
    text += "tEXtComment";
    text += std::string(280, 'x');
    // After the header, before the image data.
    png.insert(8 + 25, text);
    return png;
}

std::string gifOf(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    const QList<QRgb> palette = image.colorTable();

    std::string gif("GIF89a");
    putLittle16(gif, image.width());
    putLittle16(gif, image.height());
    gif.push_back(static_cast<char>(0xF7));  // global colour table of 256 entries
    gif.push_back(0);
    gif.push_back(0);
    for (int i = 0; i < 256; ++i) {
        // The table must hold 256 entries even when the palette is shorter; the missing ones
        // become black.
        const QRgb c = i < palette.size() ? palette[i] : 0;
        gif.push_back(static_cast<char>(qRed(c)));
        gif.push_back(static_cast<char>(qGreen(c)));
        gif.push_back(static_cast<char>(qBlue(c)));
    }
    gif.push_back(',');
    putLittle16(gif, 0);
    putLittle16(gif, 0);
    putLittle16(gif, image.width());
    putLittle16(gif, image.height());
    gif.push_back(0);
    gif.push_back(8);  // minimum code size

    // LZW without compression: 9-bit codes, a clear code often enough that the table never
    // grows past 9 bits, so every pixel is its own code.
    constexpr int kClear = 256;
    constexpr int kEnd = 257;
    std::string codes;
    std::uint32_t bitBuffer = 0;
    int bitCount = 0;
    // Codes are packed from the lowest bit up: clear (256) and then pixel 1 give the bytes 0x00
    // and 0x03, with two bits left for the next code.
    auto putCode = [&](int code) {
        bitBuffer |= static_cast<std::uint32_t>(code) << bitCount;
        bitCount += 9;
        while (bitCount >= 8) {
            codes.push_back(static_cast<char>(bitBuffer & 0xFF));
            bitBuffer >>= 8;
            bitCount -= 8;
        }
    };
    int sinceClear = 0;
    putCode(kClear);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            // The first free table entry is 258, so 250 codes after a clear fill it to 506 at
            // most, short of the 512 entries that would widen the codes to 10 bits.
            if (sinceClear == 250) {
                putCode(kClear);
                sinceClear = 0;
            }
            putCode(row[x]);
            ++sinceClear;
        }
    }
    putCode(kEnd);
    if (bitCount > 0)
        codes.push_back(static_cast<char>(bitBuffer & 0xFF));
    // Each block starts with its length in one byte, so 600 bytes of codes go out as 255, 255 and
    // 90. The zero byte after the loop ends the list.
    for (std::size_t at = 0; at < codes.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, codes.size() - at);
        gif.push_back(static_cast<char>(n));
        gif.append(codes, at, n);
    }
    gif.push_back(0);
    gif.push_back(';');
    return gif;
}

bool writeFile(const QString& path, const std::string& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
           static_cast<qint64>(bytes.size());
}

}  // namespace vellicor::test
