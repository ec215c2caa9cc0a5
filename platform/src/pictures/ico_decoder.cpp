/*
 * Decodes the first image of an icon or cursor, which is either an embedded PNG or a bitmap
 * without a file header. firstEntry is the common gate: recognition, size and decoding all start
 * from it, so they agree on which bytes qualify. decodeIco then looks at the data the entry points
 * to, and sends a PNG back through decodePicture and anything else to decodeBitmap. The bitmap
 * path goes through header, palette, colour rows and mask in that order, checking each against the
 * end of the bytes before reading it.
 */
#include "ico_decoder.h"

#include <array>
#include <cstring>

#include "picture_header.h"
#include "premultiply.h"
#include "vellicor/platform/pictures/png_chunks.h"

namespace vellicor::pictures {

namespace {

struct Entry {
    int type = 1;  // 1 an icon, 2 a cursor
    int width = 0;
    int height = 0;
    int reserved = 0;
    int planes = 0;
    int bits = 0;
    std::uint32_t bytes = 0;
    std::uint32_t offset = 0;
};

constexpr std::size_t kDirectory = 6;
constexpr std::size_t kEntry = 16;

std::optional<Entry> firstEntry(std::span<const std::uint8_t> bytes) {
    // These 22 bytes cover every fixed offset read below; the entry starts at 6, so its last field
    // is at 18.
    if (bytes.size() < kDirectory + kEntry)
        return std::nullopt;
    Entry entry;
    if (littleEndian16(bytes, 0) != 0)
        return std::nullopt;
    entry.type = littleEndian16(bytes, 2);
    entry.width = bytes[6];
    entry.height = bytes[7];
    entry.reserved = bytes[9];
    entry.planes = littleEndian16(bytes, 10);
    entry.bits = littleEndian16(bytes, 12);
    entry.bytes = littleEndian32(bytes, 14);
    entry.offset = littleEndian32(bytes, 18);
    const bool cursor = entry.type == 2;
    // With no signature to go by, these limits keep other files from passing as icons. A cursor is
    // let off two of them because it stores its hotspot where an icon has planes and bits. Under
    // 40 bytes not even a bitmap header fits.
    if ((entry.type != 1 && !cursor) || entry.reserved != 0 || (entry.planes > 1 && !cursor) ||
        (entry.bits > 32 && !cursor) || entry.bytes < 40)
        return std::nullopt;
    return entry;
}

bool isPng(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kMagic[] = {137, 80, 78, 71, 13, 10, 26, 10};
    return bytes.size() >= sizeof kMagic && std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0;
}

using Palette = std::array<std::array<std::uint8_t, 4>, 256>;

// One row of the bitmap's colours (BGR or BGRA, or palette indexes of bits each, leftmost in the
// high bits), as RGBA with straight alpha.
void decodeRow(const std::uint8_t* in, std::uint8_t* out, std::size_t width, int bits,
               const Palette& palette) {
    for (std::size_t x = 0; x < width; ++x) {
        std::uint8_t* p = out + 4 * x;
        if (bits == 32) {
            const std::uint8_t pixel[4] = {in[4 * x + 2], in[4 * x + 1], in[4 * x], in[4 * x + 3]};
            std::memcpy(p, pixel, 4);
        } else if (bits == 24) {
            const std::uint8_t pixel[4] = {in[3 * x + 2], in[3 * x + 1], in[3 * x], 0xFF};
            std::memcpy(p, pixel, 4);
        } else {
            const std::size_t perByte = 8 / static_cast<std::size_t>(bits);
            // At 4 bits, x = 5 gives two pixels a byte and a shift of 0, the low half of in[2]. At
            // 1 bit, x = 10 gives a shift of 5 in in[1]. An index is at most 255, so it stays
            // within the palette.
            const int shift = static_cast<int>((perByte - 1 - x % perByte)) * bits;
            const int index = (in[x / perByte] >> shift) & ((1 << bits) - 1);
            std::memcpy(p, palette[static_cast<std::size_t>(index)].data(), 4);
        }
    }
}

// A bitmap of the icon: its header at bytes[at], the palette after it, the colours, then the
// mask.
std::optional<Pixels> decodeBitmap(std::span<const std::uint8_t> bytes, const Entry& entry,
                                   const std::stop_token& stop) {
    std::size_t at = entry.offset;
    if (at + 40 > bytes.size() || littleEndian32(bytes, at) != 40)
        return std::nullopt;
    const auto headerWidth = static_cast<std::int32_t>(littleEndian32(bytes, at + 4));
    const auto headerHeight = static_cast<std::int32_t>(littleEndian32(bytes, at + 8));
    const int headerBits = littleEndian16(bytes, at + 14);
    const std::uint32_t colorsUsed = littleEndian32(bytes, at + 32);
    const int bits = headerBits != 0 ? headerBits : entry.bits;
    // Beyond validating the format, this keeps decodeRow's 8 / bits from dividing by zero or
    // leaving a remainder.
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return std::nullopt;
    const bool masked = bits <= 8;
    // A count of 0 means the full palette, so 16 colours at 4 bits. The limit below keeps the
    // filling loop inside the 256 entries.
    const std::uint32_t colours = !masked ? 0 : colorsUsed != 0 ? colorsUsed : 1u << bits;
    if (colours > 256)
        return std::nullopt;
    const int width = entry.width != 0 ? entry.width : headerWidth;
    // The header's height counts the colour rows and the mask rows together, so a picture 32 high
    // says 64 there.
    const int height = entry.height != 0 ? entry.height : headerHeight / 2;
    if (width <= 0 || height <= 0 || width > 256 || height > 256)
        return std::nullopt;
    at += 40;
    // Indexes past the colours given are transparent, as Qt's reader gives them.
    Palette palette{};
    for (std::uint32_t i = 0; i < colours; ++i) {
        if (at + 4 > bytes.size())
            return std::nullopt;
        palette[i] = {bytes[at + 2], bytes[at + 1], bytes[at], 0xFF};
        at += 4;
    }
    const auto w = static_cast<std::size_t>(width);
    // Rows are padded to whole 4-byte units: 17 pixels at 4 bits are 68 bits and take 12 bytes,
    // and their mask row takes 4.
    const std::size_t rowBytes = (w * static_cast<std::size_t>(bits) + 31) / 32 * 4;
    const std::size_t maskRowBytes = (w + 31) / 32 * 4;
    const std::size_t maskStart = at + rowBytes * static_cast<std::size_t>(height);
    // Checked once for all rows, before anything is allocated. The mask has to be present only
    // where it is used, at 8 bits and below.
    if (maskStart > bytes.size() ||
        (masked && maskStart + maskRowBytes * static_cast<std::size_t>(height) > bytes.size()))
        return std::nullopt;
    Pixels pixels = Pixels::allocate(width, height);
    for (int row = 0; row < height; ++row) {
        if (stop.stop_requested())
            return std::nullopt;
        // Rows are stored bottom up, so the first one in the file is the picture's last.
        std::uint8_t* out = pixels.row(height - 1 - row);
        const std::uint8_t* in = bytes.data() + at + rowBytes * static_cast<std::size_t>(row);
        decodeRow(in, out, w, bits, palette);
        // Only 32-bit pixels can be partly transparent; at the other depths alpha is 255 or the
        // whole pixel is zero, which premultiplying would not change.
        if (bits == 32)
            premultiplyRow(out, w);
        if (masked) {
            const std::uint8_t* mask =
                bytes.data() + maskStart + maskRowBytes * static_cast<std::size_t>(row);
            for (std::size_t x = 0; x < w; ++x) {
                // A set mask bit means transparent. The colour is cleared along with the alpha, as
                // premultiplied pixels require.
                if ((mask[x / 8] >> (7 - x % 8)) & 1)
                    std::memset(out + 4 * x, 0, 4);
            }
        }
    }
    return pixels;
}

}  // namespace

bool looksLikeIco(std::span<const std::uint8_t> bytes) {
    return firstEntry(bytes).has_value();
}

std::optional<PictureSize> icoSize(std::span<const std::uint8_t> bytes) {
    const std::optional<Entry> entry = firstEntry(bytes);
    if (!entry)
        return std::nullopt;
    // A PNG's own size, whatever the directory says of it.
    if (entry->offset < bytes.size()) {
        if (const auto png = pngHeader(bytes.subspan(entry->offset)))
            return PictureSize{static_cast<int>(png->width), static_cast<int>(png->height)};
    }
    // decodeBitmap takes a 0 side from the bitmap's header instead. If that is not 256,
    // decodeWithin finds the size changed and refuses the picture.
    return PictureSize{entry->width != 0 ? entry->width : 256,
                       entry->height != 0 ? entry->height : 256};
}

std::optional<Pixels> decodeIco(std::span<const std::uint8_t> bytes, std::stop_token stop) {
    const std::optional<Entry> entry = firstEntry(bytes);
    if (!entry || entry->offset >= bytes.size())
        return std::nullopt;
    const std::span<const std::uint8_t> image = bytes.subspan(entry->offset);
    if (isPng(image)) {
        // The length is clamped because the directory may claim more than the file holds. The
        // nested call cannot come back to this decoder, since a PNG starts with 137 and firstEntry
        // wants zeros. With AnySize the empty profile is not consulted.
        PictureFile png =
            decodePicture(image.first(std::min<std::size_t>(image.size(), entry->bytes)), "icon",
                          {}, SizePolicy::AnySize, std::move(stop));
        // A stop also ends up here as no pixels; decodeWithin checks the token itself afterwards
        // and reports the cancelling.
        if (png.status != PictureFile::Status::Accepted)
            return std::nullopt;
        return std::move(png.pixels);
    }
    return decodeBitmap(bytes, *entry, stop);
}

}  // namespace vellicor::pictures
