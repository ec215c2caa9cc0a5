// The decoder reads the chunks itself, inflates the image data in one call with libdeflate (about
// twice as fast as zlib's streaming inflate, which was most of a screenshot's decode) and undoes
// the row filters in place. Every chunk's CRC is checked, so a damaged file goes to Qt, whose
// messages name the fault.

#include "png_decoder.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace vellicor {

namespace {

constexpr std::uint8_t kTruecolor = 2;
constexpr std::uint8_t kTruecolorAlpha = 6;
constexpr std::uint32_t kLargestSide = 32767;  // Qt's own limit: past it Qt gives the reason

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

std::uint32_t bigEndian(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

bool isType(const std::uint8_t* type, const char* name) {
    return std::memcmp(type, name, 4) == 0;
}

// The eight bytes of x and y added each on its own, modulo 256, without carries between them.
std::uint64_t addBytes(std::uint64_t x, std::uint64_t y) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    constexpr std::uint64_t kHigh = ~kLow7;
    return ((x & kLow7) + (y & kLow7)) ^ ((x ^ y) & kHigh);
}

// The and of every fourth byte of a row of 4-byte pixels (their alpha), 0xFF when all are.
std::uint8_t alphasOf(const std::uint8_t* row, std::size_t size) {
    std::uint64_t all = ~std::uint64_t{0};
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, row + i, 8);
        all &= eight;
    }
    std::uint8_t bytes[8];
    std::memcpy(bytes, &all, 8);
    std::uint8_t alphas = bytes[3] & bytes[7];  // the alphas of two whole pixels
    for (i += 3; i < size; i += 4)
        alphas &= row[i];
    return alphas;
}

// Undoes the filter of one row: out from in (its filtered bytes) and prior (the row above,
// unfiltered; zeros for the first). out must not overlap in or prior. The first pixel, which has
// no left neighbour, is done apart so that the loops over the rest carry no test.
bool unfilter(std::uint8_t filter, const std::uint8_t* __restrict in, std::uint8_t* __restrict out,
              const std::uint8_t* __restrict prior, std::size_t size, std::size_t pixelBytes) {
    const std::size_t first = std::min(size, pixelBytes);
    switch (filter) {
        case 0:
            std::memcpy(out, in, size);
            return true;
        case 1:  // Sub
            std::memcpy(out, in, first);
            for (std::size_t i = first; i < size; ++i)
                out[i] = static_cast<std::uint8_t>(in[i] + out[i - pixelBytes]);
            return true;
        case 2: {  // Up, most rows of a screenshot: eight bytes at a time
            std::size_t i = 0;
            for (; i + 8 <= size; i += 8) {
                std::uint64_t x = 0;
                std::uint64_t p = 0;
                std::memcpy(&x, in + i, 8);
                std::memcpy(&p, prior + i, 8);
                const std::uint64_t sum = addBytes(x, p);
                std::memcpy(out + i, &sum, 8);
            }
            for (; i < size; ++i)
                out[i] = static_cast<std::uint8_t>(in[i] + prior[i]);
            return true;
        }
        case 3:  // Average
            for (std::size_t i = 0; i < first; ++i)
                out[i] = static_cast<std::uint8_t>(in[i] + (prior[i] >> 1));
            for (std::size_t i = first; i < size; ++i)
                out[i] = static_cast<std::uint8_t>(in[i] + ((out[i - pixelBytes] + prior[i]) >> 1));
            return true;
        case 4:  // Paeth: with no left neighbour the prediction is the byte above
            for (std::size_t i = 0; i < first; ++i)
                out[i] = static_cast<std::uint8_t>(in[i] + prior[i]);
            for (std::size_t i = first; i < size; ++i) {
                const int a = out[i - pixelBytes];
                const int b = prior[i];
                const int c = prior[i - pixelBytes];
                const int pa = std::abs(b - c);  // |p - a| where p = a + b - c
                const int pb = std::abs(a - c);
                const int pc = std::abs(a + b - 2 * c);
                const int predicted = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
                out[i] = static_cast<std::uint8_t>(in[i] + predicted);
            }
            return true;
        default:
            return false;
    }
}

}  // namespace

std::optional<QImage> decodeScreenshotPng(const QByteArray& bytes, int rowsNeeded,
                                          std::stop_token stop) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto* const data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const auto size = static_cast<std::size_t>(bytes.size());
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) {
        return std::nullopt;
    }
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t colorType = 0;
    std::vector<std::uint8_t> compressed;
    std::optional<std::array<std::uint8_t, 3>> transparent;  // an RGB picture's see-through colour
    bool ended = false;
    bool imageDataDone = false;  // the image data must be one run of IDAT chunks
    for (std::size_t at = 8; !ended;) {
        if (size - at < 12) {
            return std::nullopt;  // cut short, or no IEND: Qt's reading is the reference
        }
        const std::uint32_t length = bigEndian(data + at);
        if (length > size - at - 12) {
            return std::nullopt;
        }
        const std::uint8_t* const type = data + at + 4;
        const std::uint8_t* const body = type + 4;
        if (libdeflate_crc32(0, type, length + 4) != bigEndian(body + length)) {
            return std::nullopt;
        }
        const bool first = at == 8;
        at += 12 + length;
        if (first != isType(type, "IHDR")) {
            return std::nullopt;
        }
        if (first) {
            if (length != 13) {
                return std::nullopt;
            }
            width = bigEndian(body);
            height = bigEndian(body + 4);
            colorType = body[9];
            // 8-bit truecolour, deflate, the one filter method, not interlaced.
            if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide ||
                body[8] != 8 || (colorType != kTruecolor && colorType != kTruecolorAlpha) ||
                body[10] != 0 || body[11] != 0 || body[12] != 0) {
                return std::nullopt;
            }
        } else if (isType(type, "IDAT")) {
            if (imageDataDone) {
                return std::nullopt;
            }
            compressed.insert(compressed.end(), body, body + length);
        } else {
            imageDataDone = !compressed.empty();
            if (isType(type, "IEND")) {
                ended = true;
            } else if (isType(type, "tRNS")) {
                // One see-through colour of an RGB picture, given before its pixels and within
                // 8 bits; any other kind is Qt's to judge.
                if (colorType != kTruecolor || transparent || !compressed.empty() || length != 6 ||
                    body[0] != 0 || body[2] != 0 || body[4] != 0) {
                    return std::nullopt;
                }
                transparent = std::array<std::uint8_t, 3>{body[1], body[3], body[5]};
            } else if ((type[0] & 0x20) == 0 && !isType(type, "PLTE")) {
                // A critical chunk other than a palette (which truecolour pictures may carry
                // and readers ignore): Qt decides. Ancillary chunks (sRGB, gAMA, iCCP, pHYs,
                // eXIf, Apple's iDOT, ...) do not change 8-bit pixels.
                return std::nullopt;
            }
        }
    }
    if (compressed.empty()) {
        return std::nullopt;
    }
    const bool threeBytes = colorType == kTruecolor;
    const std::size_t pixelBytes = threeBytes ? 3 : 4;
    const std::size_t rowBytes = std::size_t{width} * pixelBytes;
    const std::size_t stride = rowBytes + 1;  // each row starts with its filter byte
    const std::size_t rawSize = stride * height;
    const std::size_t pictureSize = std::size_t{width} * 4 * height;
    // The filtered rows are inflated into the end of the picture's own buffer (made a row's
    // filter bytes longer where 4 bytes a pixel do not leave room), and row y is unfiltered into
    // its place before row y + 1 is reached: that spares a second buffer the size of the picture
    // and its page faults.
    const std::size_t bufferSize = std::max(rawSize, pictureSize);
    auto* const buffer = static_cast<std::uint8_t*>(std::malloc(bufferSize));
    if (buffer == nullptr) {
        return std::nullopt;
    }
    QImage image(buffer, static_cast<int>(width), static_cast<int>(height),
                 static_cast<qsizetype>(width) * 4, QImage::Format_RGBA8888, std::free, buffer);
    if (image.isNull()) {
        std::free(buffer);
        return std::nullopt;
    }
    std::uint8_t* const pixels = buffer;
    const auto pixelRow = [&](std::size_t y) { return pixels + y * width * 4; };
    std::uint8_t* const raw = pixels + bufferSize - rawSize;
    if (stop.stop_requested()) {
        return std::nullopt;
    }
    const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(
        libdeflate_alloc_decompressor());
    if (!decompressor ||
        libdeflate_zlib_decompress(decompressor.get(), compressed.data(), compressed.size(), raw,
                                   rawSize, nullptr) != LIBDEFLATE_SUCCESS) {
        return std::nullopt;  // damaged, or not exactly the rows the header promises
    }

    const std::size_t rows =
        rowsNeeded < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(rowsNeeded), height);
    std::vector<std::uint8_t> prior(rowBytes, 0);
    std::vector<std::uint8_t> current(rowBytes);
    std::uint8_t alphas = 0xFF;  // every alpha byte and-ed: 0xFF when the picture is opaque
    constexpr std::size_t kRowsBetweenStopChecks = 64;
    for (std::size_t y = 0; y < rows; ++y) {
        if (y % kRowsBetweenStopChecks == 0 && stop.stop_requested()) {
            return std::nullopt;
        }
        const std::uint8_t* const in = raw + y * stride;
        if (!unfilter(in[0], in + 1, current.data(), prior.data(), rowBytes, pixelBytes)) {
            return std::nullopt;
        }
        std::uint8_t* const out = pixelRow(y);
        if (!threeBytes) {
            // The row's place begins before its filtered bytes and may run into them.
            std::memmove(out, current.data(), rowBytes);
            alphas &= alphasOf(current.data(), rowBytes);
        } else if (!transparent) {
            for (std::size_t x = 0; x < width; ++x) {
                out[4 * x] = current[3 * x];
                out[4 * x + 1] = current[3 * x + 1];
                out[4 * x + 2] = current[3 * x + 2];
                out[4 * x + 3] = 0xFF;
            }
        } else {
            // The see-through colour becomes a transparent pixel, premultiplied to nothing.
            const std::array<std::uint8_t, 3> key = *transparent;
            for (std::size_t x = 0; x < width; ++x) {
                const std::uint8_t* const rgb = current.data() + 3 * x;
                const bool clear = rgb[0] == key[0] && rgb[1] == key[1] && rgb[2] == key[2];
                out[4 * x] = clear ? 0 : rgb[0];
                out[4 * x + 1] = clear ? 0 : rgb[1];
                out[4 * x + 2] = clear ? 0 : rgb[2];
                out[4 * x + 3] = clear ? 0 : 0xFF;
            }
        }
        prior.swap(current);
    }
    for (std::size_t y = rows; y < height; ++y) {
        std::uint8_t* const out = pixelRow(y);
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint8_t black[4] = {0, 0, 0, 0xFF};
            std::memcpy(out + 4 * x, black, 4);
        }
    }
    if (threeBytes || alphas == 0xFF) {
        // Opaque pixels, and transparent ones already zero, are their own premultiplied form.
        image.reinterpretAsFormat(QImage::Format_RGBA8888_Premultiplied);
        return image;
    }
    // Straight alpha as the file holds it, premultiplied by Qt exactly as a picture that Qt
    // decoded would be, in the picture's own buffer.
    image.convertTo(QImage::Format_RGBA8888_Premultiplied);
    return image;
}

}  // namespace vellicor
