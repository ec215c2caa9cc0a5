/*
 * Turns the bytes of a bitmap into rows of four-byte pixels, top row first in memory whichever way
 * the file runs. Both the size query and the full decode begin with readInfo, and the later steps
 * lean on what it has checked: one plane, a known depth, a positive width, a height that can be
 * negated. The decode then reads the tables, which fill the palette, give the channel masks and
 * tell where the pixels start, and only after that allocates the picture. One of two row readers,
 * picked by the compression, fills it. Pixel data that ends early still gives a picture, black
 * where nothing was read.
 */
#include "bmp_decoder.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "picture_header.h"
#include "premultiply.h"

namespace vellicor::pictures {

namespace {

constexpr std::size_t kFileHeader = 14;
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;

// Fields that a header does not carry keep these defaults: a 12-byte header leaves the compression
// plain and the colour count 0.
struct Info {
    std::uint32_t headerSize = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;  // negative: rows top down
    int bits = 0;
    std::uint32_t compression = kRgb;
    std::uint32_t colorsUsed = 0;
    std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha, from a header that has them
    std::uint32_t dataOffset = 0;
};

std::optional<Info> readInfo(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kFileHeader + 4 || bytes[0] != 'B' || bytes[1] != 'M')
        return std::nullopt;
    Info info;
    info.dataOffset = littleEndian32(bytes, 10);
    info.headerSize = littleEndian32(bytes, kFileHeader);
    const std::size_t h = kFileHeader;
    // The declared header must be there whole, which lets the fixed offsets below be read without
    // further checks: in a 40-byte header the last field read ends at byte 36.
    if (bytes.size() < kFileHeader + info.headerSize)
        return std::nullopt;
    int planes = 0;
    if (info.headerSize == 12) {
        // This header stores 16-bit sizes; the signed cast keeps a negative height negative when
        // it is widened.
        info.width = static_cast<std::int16_t>(littleEndian16(bytes, h + 4));
        info.height = static_cast<std::int16_t>(littleEndian16(bytes, h + 6));
        planes = littleEndian16(bytes, h + 8);
        info.bits = littleEndian16(bytes, h + 10);
    } else if (info.headerSize == 40 || info.headerSize == 64 || info.headerSize == 108 ||
               info.headerSize == 124) {
        info.width = static_cast<std::int32_t>(littleEndian32(bytes, h + 4));
        info.height = static_cast<std::int32_t>(littleEndian32(bytes, h + 8));
        planes = littleEndian16(bytes, h + 12);
        info.bits = littleEndian16(bytes, h + 14);
        info.compression = littleEndian32(bytes, h + 16);
        info.colorsUsed = littleEndian32(bytes, h + 32);
        if (info.headerSize >= 108) {
            for (std::size_t i = 0; i < 4; ++i)
                info.masks[i] = littleEndian32(bytes, h + 40 + 4 * i);
        }
    } else {
        return std::nullopt;
    }
    const int bits = info.bits;
    const std::uint32_t compression = info.compression;
    if (planes != 1 ||
        !(bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32))
        return std::nullopt;
    // Ties each compression to the depths its reader can handle, so runLengthRows sees only 4 or 8
    // bits and masks come only with 16 or 32.
    if (!(compression == kRgb || (bits == 4 && compression == kRle4) ||
          (bits == 8 && compression == kRle8) ||
          ((bits == 16 || bits == 32) && compression == kBitFields)))
        return std::nullopt;
    // INT32_MIN has no positive counterpart, so taking the row count by negating it would
    // overflow.
    if (info.width <= 0 || info.height == 0 || info.height == INT32_MIN)
        return std::nullopt;
    return info;
}

// A channel's mask: where it starts, and what a unit of it is worth in 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t scale = 0;

    // Mask 0x03E0 gives shift 5 and leaves 31, so the scale is 256 / 32 = 8 and a full channel
    // becomes 248, not 255. A zero mask skips the loop and makes the channel always 0. The sum is
    // done in 64 bits because a mask of all 32 bits would wrap to 0 and divide by it.
    explicit Channel(std::uint32_t m) : mask(m) {
        while (m != 0 && (m & 1) == 0) {
            ++shift;
            m >>= 1;
        }
        scale = static_cast<std::uint32_t>(256 / (std::uint64_t{m} + 1));
    }
    [[nodiscard]] std::uint8_t of(std::uint32_t pixel) const {
        return static_cast<std::uint8_t>(((pixel & mask) >> shift) * scale);
    }
};

// The state of one decode. The height here is the row count, while info.height keeps its sign for
// rowAt. The pixels must be allocated before either row reader runs.
struct Decoder {
    std::span<const std::uint8_t> bytes;
    Info info;
    int width = 0;
    int height = 0;
    std::array<std::array<std::uint8_t, 4>, 256> palette{};  // RGBA, black past the colours given
    Pixels pixels;

    // Takes a row in file order, from 0 to height - 1. With 4 rows stored bottom up, file row 0
    // lands in picture row 3.
    std::uint8_t* rowAt(int fileRow) {
        return pixels.row(info.height < 0 ? fileRow : height - 1 - fileRow);
    }

    // The palette has 256 entries whatever the file declares, so no 8-bit index can fall outside
    // it.
    void put(std::uint8_t* row, int x, std::uint8_t index) {
        std::memcpy(row + 4 * x, palette[index].data(), 4);
    }

    // The palette after the header (and the masks after a 40-byte header), then the pixels' start.
    std::optional<std::size_t> readTables(std::array<std::uint32_t, 4>& masks) {
        std::size_t at = kFileHeader + info.headerSize;
        for (auto& colour : palette)
            colour = {0, 0, 0, 0xFF};
        if (info.bits <= 8) {
            // A count of 0 means the full palette of the depth, 16 colours at 4 bits.
            const std::uint32_t colours = info.colorsUsed != 0 ? info.colorsUsed : 1u << info.bits;
            if (colours > 256)
                return std::nullopt;
            const std::size_t entry = info.headerSize == 12 ? 3 : 4;
            for (std::uint32_t i = 0; i < colours; ++i) {
                // Each colour read whole, and something after it (the pixels at least).
                if (at + entry >= bytes.size())
                    return std::nullopt;
                // The file stores blue first. The fourth byte of a longer entry is skipped, not
                // taken as alpha.
                palette[i] = {bytes[at + 2], bytes[at + 1], bytes[at], 0xFF};
                at += entry;
            }
        } else if (info.compression == kBitFields) {
            // With these headers the three masks follow as 12 bytes of their own and move the
            // pixels' start; no alpha mask is among them.
            if (info.headerSize == 40 || info.headerSize == 64) {
                if (at + 12 > bytes.size())
                    return std::nullopt;
                masks = {littleEndian32(bytes, at), littleEndian32(bytes, at + 4),
                         littleEndian32(bytes, at + 8), 0};
                at += 12;
            } else {
                masks = info.masks;
            }
        } else if (info.bits == 16) {
            masks = {0x7C00, 0x03E0, 0x001F, 0};
        } else {
            masks = {0xFF0000, 0x00FF00, 0x0000FF, 0};
        }
        // The declared offset can only move the start forward. One that points into the headers or
        // tables, such as 0, is ignored and the pixels are taken to follow directly. An offset
        // past the end of the file is left to the row readers, which find no data there.
        if (info.dataOffset > at)
            at = info.dataOffset;
        return at;
    }

    bool plainRows(std::size_t at, const std::array<std::uint32_t, 4>& masks,
                   const std::stop_token& stop) {
        // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, which round up
        // to 4 units or 16 bytes.
        const std::size_t rowBytes = ((static_cast<std::size_t>(width) * info.bits + 31) / 32) * 4;
        const Channel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
        const bool hasAlpha = masks[3] != 0;
        for (int y = 0; y < height; ++y) {
            if (stop.stop_requested())
                return false;
            std::uint8_t* out = rowAt(y);
            const std::size_t start = at + rowBytes * static_cast<std::size_t>(y);
            // Rows past the end of the file are left black, as a cut file shows no more.
            if (start + rowBytes > bytes.size()) {
                for (int x = 0; x < width; ++x)
                    std::memcpy(out + 4 * x, "\0\0\0\xFF", 4);
                continue;
            }
            const std::uint8_t* in = bytes.data() + start;
            switch (info.bits) {
                case 1:
                case 4:
                case 8: {
                    const int perByte = 8 / info.bits;
                    const int mask = (1 << info.bits) - 1;
                    for (int x = 0; x < width; ++x) {
                        // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by
                        // 4 and x = 1 by 0.
                        const int shift = (perByte - 1 - x % perByte) * info.bits;
                        put(out, x, static_cast<std::uint8_t>((in[x / perByte] >> shift) & mask));
                    }
                    break;
                }
                case 24:
                    for (int x = 0; x < width; ++x) {
                        const std::uint8_t* p = in + 3 * x;
                        const std::uint8_t pixel[4] = {p[2], p[1], p[0], 0xFF};
                        std::memcpy(out + 4 * x, pixel, 4);
                    }
                    break;
                default: {
                    const int size = info.bits / 8;
                    for (int x = 0; x < width; ++x) {
                        const std::uint32_t value =
                            size == 2
                                ? littleEndian16(bytes, start + 2 * static_cast<std::size_t>(x))
                                : littleEndian32(bytes, start + 4 * static_cast<std::size_t>(x));
                        std::uint8_t* p = out + 4 * x;
                        p[0] = red.of(value);
                        p[1] = green.of(value);
                        p[2] = blue.of(value);
                        p[3] = hasAlpha ? alpha.of(value) : 0xFF;
                    }
                    // Without an alpha mask every pixel is opaque, and multiplying by full alpha
                    // would change nothing.
                    if (hasAlpha)
                        premultiplyRow(out, static_cast<std::size_t>(width));
                    break;
                }
            }
        }
        return true;
    }

    // Runs of one index or two alternating (RLE4), absolute stretches, line ends and jumps;
    // pixels no code reaches are black.
    bool runLengthRows(std::size_t at, const std::stop_token& stop) {
        // Done before any code is read, because jumps, early line ends and a cut file can all
        // leave pixels unwritten.
        for (int y = 0; y < height; ++y) {
            std::uint8_t* out = pixels.row(y);
            for (int x = 0; x < width; ++x)
                std::memcpy(out + 4 * x, "\0\0\0\xFF", 4);
        }
        const bool four = info.compression == kRle4;
        int x = 0;
        int y = 0;
        // Each code takes two bytes. The test on y also catches a jump past the last row before
        // rowAt is asked for it.
        while (at + 1 < bytes.size() && y < height) {
            if (stop.stop_requested())
                return false;
            const int count = bytes[at];
            const int code = bytes[at + 1];
            at += 2;
            if (count > 0) {
                std::uint8_t* out = rowAt(y);
                // A run longer than the row is clipped, not carried to the next; x then stays at
                // the width until a line end code resets it.
                for (int i = 0; i < count && x < width; ++i, ++x) {
                    // In RLE4, a count of 5 with code 0x3A gives the indices 3, 10, 3, 10, 3.
                    const int index = four ? (i % 2 == 0 ? code >> 4 : code & 0x0F) : code;
                    put(out, x, static_cast<std::uint8_t>(index));
                }
            } else if (code == 0) {
                x = 0;
                ++y;
            } else if (code == 1) {
                break;
            } else if (code == 2) {
                if (at + 1 >= bytes.size())
                    break;
                // Both distances only go forward, right and on in file order. Neither is checked
                // here: a too large x makes the copying loops write nothing, and a too large y
                // ends the outer loop.
                x += bytes[at];
                y += bytes[at + 1];
                at += 2;
            } else {
                // Here code is a count of pixels, 3 to 255. In RLE4 two share a byte, so 5 pixels
                // take 3 bytes.
                const std::size_t length = four ? (static_cast<std::size_t>(code) + 1) / 2
                                                : static_cast<std::size_t>(code);
                if (at + length > bytes.size())
                    break;
                std::uint8_t* out = rowAt(y);
                for (int i = 0; i < code && x < width; ++i, ++x) {
                    const std::uint8_t b = bytes[at + static_cast<std::size_t>(four ? i / 2 : i)];
                    put(out, x,
                        static_cast<std::uint8_t>(four ? (i % 2 == 0 ? b >> 4 : b & 0x0F) : b));
                }
                // Advances by the whole stretch even when the row clipped it, so the next code is
                // found: 3 bytes of data move on by 4.
                at += (length + 1) / 2 * 2;  // absolute stretches end on a 16-bit boundary
            }
        }
        return true;
    }
};

}  // namespace

// Looks at the signature alone, so a yes does not mean that bmpSize or decodeBmp will accept the
// file.
bool looksLikeBmp(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

std::optional<PictureSize> bmpSize(std::span<const std::uint8_t> bytes) {
    const std::optional<Info> info = readInfo(bytes);
    if (!info)
        return std::nullopt;
    // Rests on the headers only; decodeBmp may still refuse the same file over its palette or
    // masks.
    return PictureSize{info->width, info->height < 0 ? -info->height : info->height};
}

std::optional<Pixels> decodeBmp(std::span<const std::uint8_t> bytes, std::stop_token stop) {
    const std::optional<Info> info = readInfo(bytes);
    if (!info)
        return std::nullopt;
    Decoder decoder{bytes, *info, 0, 0, {}, {}};
    decoder.width = info->width;
    decoder.height = info->height < 0 ? -info->height : info->height;
    std::array<std::uint32_t, 4> masks{};
    const std::optional<std::size_t> start = decoder.readTables(masks);
    if (!start)
        return std::nullopt;
    decoder.pixels = Pixels::allocate(decoder.width, decoder.height);
    const bool read = info->compression == kRle8 || info->compression == kRle4
                          ? decoder.runLengthRows(*start, stop)
                          : decoder.plainRows(*start, masks, stop);
    // The row readers return false only for a requested stop, and the half-filled picture is then
    // dropped.
    if (!read)
        return std::nullopt;
    return std::move(decoder.pixels);
}

}  // namespace vellicor::pictures
