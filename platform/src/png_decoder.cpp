// The decoder reads the chunks itself, inflates the image data in one call with libdeflate (about
// twice as fast as zlib's streaming inflate, which was most of a screenshot's decode) and undoes
// the row filters in place. Every chunk's CRC is checked, so a damaged file goes to Qt, whose
// messages name the fault.

#include "png_decoder.h"

#include <libdeflate.h>

#include <algorithm>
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

// Undoes the filter of one row: out from in (its filtered bytes) and prior (the row above,
// unfiltered; zeros for the first). out must not overlap in or prior.
bool unfilter(std::uint8_t filter, const std::uint8_t* in, std::uint8_t* out,
              const std::uint8_t* prior, std::size_t size, std::size_t pixelBytes) {
    switch (filter) {
        case 0:
            std::memcpy(out, in, size);
            return true;
        case 1:  // Sub
            for (std::size_t i = 0; i < size; ++i)
                out[i] =
                    static_cast<std::uint8_t>(in[i] + (i >= pixelBytes ? out[i - pixelBytes] : 0));
            return true;
        case 2:  // Up
            for (std::size_t i = 0; i < size; ++i)
                out[i] = static_cast<std::uint8_t>(in[i] + prior[i]);
            return true;
        case 3:  // Average
            for (std::size_t i = 0; i < size; ++i) {
                const int left = i >= pixelBytes ? out[i - pixelBytes] : 0;
                out[i] = static_cast<std::uint8_t>(in[i] + ((left + prior[i]) >> 1));
            }
            return true;
        case 4:  // Paeth
            for (std::size_t i = 0; i < size; ++i) {
                const int a = i >= pixelBytes ? out[i - pixelBytes] : 0;
                const int b = prior[i];
                const int c = i >= pixelBytes ? prior[i - pixelBytes] : 0;
                const int p = a + b - c;
                const int pa = std::abs(p - a);
                const int pb = std::abs(p - b);
                const int pc = std::abs(p - c);
                const int predicted = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
                out[i] = static_cast<std::uint8_t>(in[i] + predicted);
            }
            return true;
        default:
            return false;
    }
}

}  // namespace

std::optional<QImage> decodeScreenshotPng(const QByteArray& bytes, int rowsNeeded) {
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
            } else if (isType(type, "tRNS") || (type[0] & 0x20) == 0) {
                // A transparent colour, or a critical chunk other than a palette: Qt decides.
                if (!isType(type, "PLTE")) {
                    return std::nullopt;
                }
            }
        }
    }
    if (compressed.empty()) {
        return std::nullopt;
    }
    const bool opaque = colorType == kTruecolor;
    const std::size_t pixelBytes = opaque ? 3 : 4;
    const std::size_t rowBytes = std::size_t{width} * pixelBytes;
    const std::size_t stride = rowBytes + 1;  // each row starts with its filter byte
    const std::size_t rawSize = stride * height;
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGBA8888);
    if (image.isNull() || image.bytesPerLine() != static_cast<qsizetype>(width) * 4) {
        return std::nullopt;
    }
    std::uint8_t* const pixels = image.bits();
    const auto pixelRow = [&](std::size_t y) { return pixels + y * width * 4; };
    // An opaque picture's rows, 3 bytes a pixel and a filter byte, fit in the picture's own
    // buffer: inflated into its end, row y is widened into its place before row y + 1 is
    // reached, which spares a buffer the size of the picture and its page faults.
    std::unique_ptr<std::uint8_t[]> separate;
    std::uint8_t* raw = nullptr;
    if (opaque) {
        raw = pixels + static_cast<std::size_t>(image.sizeInBytes()) - rawSize;
    } else {
        // Not zeroed: the inflate writes every byte, or the picture goes to Qt.
        separate = std::make_unique_for_overwrite<std::uint8_t[]>(rawSize);
        raw = separate.get();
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
    std::vector<std::uint8_t> current(opaque ? rowBytes : 0);
    for (std::size_t y = 0; y < rows; ++y) {
        const std::uint8_t* const in = raw + y * stride;
        if (!opaque) {
            // Straight into the picture: the row above it is the prior row.
            const std::uint8_t* const above = y == 0 ? prior.data() : pixelRow(y - 1);
            if (!unfilter(in[0], in + 1, pixelRow(y), above, rowBytes, pixelBytes)) {
                return std::nullopt;
            }
            continue;
        }
        if (!unfilter(in[0], in + 1, current.data(), prior.data(), rowBytes, pixelBytes)) {
            return std::nullopt;
        }
        std::uint8_t* const out = pixelRow(y);
        for (std::size_t x = 0; x < width; ++x) {
            out[4 * x] = current[3 * x];
            out[4 * x + 1] = current[3 * x + 1];
            out[4 * x + 2] = current[3 * x + 2];
            out[4 * x + 3] = 0xFF;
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
    if (opaque) {
        // No alpha: the bytes are already premultiplied.
        image.reinterpretAsFormat(QImage::Format_RGBA8888_Premultiplied);
        return image;
    }
    // Straight alpha as the file holds it, premultiplied by Qt exactly as a picture that Qt
    // decoded would be.
    return image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

}  // namespace vellicor
