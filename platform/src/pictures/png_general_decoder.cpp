/*
 * Decodes with libspng the PNGs that the fast path does not take or gives up on, into
 * premultiplied RGBA of 8 bits a sample. decodeGeneralPng opens a context over the caller's bytes,
 * asks for 16-bit output only when the source has it, then goes row by row, or through a whole
 * decoded copy when the picture is interlaced. Both ways end in storeRow, which premultiplies each
 * row into its place. A failure or a stop yields no pixels at all.
 */
#include "png_general_decoder.h"

#include <spng.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "premultiply.h"

namespace vellicor::pictures {

namespace {

struct ContextDeleter {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

// Qt's rounding of a 16-bit sample to 8 bits, and of a 16-bit product by alpha.
constexpr std::uint32_t div257(std::uint32_t x) {
    // Divides by 257 to the nearest without a division: 65535 gives 255 and 32768 gives 128.
    return (x + 128 - ((x + 128) >> 8)) >> 8;
}
constexpr std::uint32_t div65535(std::uint32_t x) {
    // The largest product, 65535 * 65535, still fits 32 bits with both terms added. 65535 * 32768
    // gives 32768.
    return (x + (x >> 16) + 0x8000) >> 16;
}

void rgba16ToPremultiplied(const std::uint16_t* in, std::uint8_t* out, std::size_t width) {
    for (std::size_t x = 0; x < width; ++x, in += 4, out += 4) {
        const std::uint32_t alpha = in[3];
        for (int i = 0; i < 3; ++i) {
            // Premultiplied at 16 bits and only then narrowed, so that rounding to 8 bits comes
            // last. An opaque pixel skips the product, which would return the same value.
            const std::uint32_t colour = alpha == 0xFFFF ? in[i] : div65535(in[i] * alpha);
            out[i] = static_cast<std::uint8_t>(div257(colour));
        }
        out[3] = static_cast<std::uint8_t>(div257(alpha));
    }
}

Context openContext(std::span<const std::uint8_t> bytes) {
    Context context(spng_ctx_new(0));
    if (!context)
        return context;
    // As PNG readers do: a damaged ancillary chunk is dropped, a damaged critical one is an
    // error. The chunks were checked against the file's size before: no limit is lifted here.
    spng_set_crc_action(context.get(), SPNG_CRC_ERROR, SPNG_CRC_DISCARD);
    spng_set_chunk_limits(context.get(), bytes.size(), bytes.size());
    // The context reads from these bytes, so they must stay in place until it is freed. A refusal
    // empties the pointer, leaving callers a single test for failure.
    if (spng_set_png_buffer(context.get(), bytes.data(), bytes.size()) != 0)
        context.reset();
    return context;
}

// Row y of the decoded format into its place as premultiplied RGBA bytes.
void storeRow(const std::uint8_t* decoded, bool sixteenBits, std::uint8_t* out, std::size_t width) {
    if (sixteenBits) {
        rgba16ToPremultiplied(reinterpret_cast<const std::uint16_t*>(decoded), out, width);
        return;
    }
    std::memcpy(out, decoded, width * 4);
    premultiplyRow(out, width);
}

// Interlaced rows come a pass at a time: the picture is decoded whole.
bool decodeWhole(spng_ctx* context, int format, Pixels& pixels, bool sixteenBits) {
    std::size_t size = 0;
    if (spng_decoded_image_size(context, format, &size) != 0)
        return false;
    std::vector<std::uint8_t> decoded(size);
    if (spng_decode_image(context, decoded.data(), size, format, SPNG_DECODE_TRNS) != 0)
        return false;
    // The rows are evenly sized, 4 or 8 bytes a pixel; the height is above zero because headerOf
    // turned away empty pictures.
    const std::size_t rowSize = size / static_cast<std::size_t>(pixels.height);
    for (int y = 0; y < pixels.height; ++y)
        storeRow(decoded.data() + rowSize * y, sixteenBits, pixels.row(y),
                 static_cast<std::size_t>(pixels.width));
    return true;
}

bool decodeRows(spng_ctx* context, int format, Pixels& pixels, bool sixteenBits, int rows,
                const std::stop_token& stop) {
    // With no output buffer this only sets up progressive decoding; the rows are then fetched one
    // at a time below.
    if (spng_decode_image(context, nullptr, 0, format,
                          SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE) != 0)
        return false;
    const std::size_t width = static_cast<std::size_t>(pixels.width);
    std::vector<std::uint8_t> row(width * (sixteenBits ? 8 : 4));
    constexpr int kRowsBetweenStopChecks = 64;
    for (int y = 0; y < rows; ++y) {
        if (y % kRowsBetweenStopChecks == 0 && stop.stop_requested())
            return false;
        const int status = spng_decode_row(context, row.data(), row.size());
        // libspng reports the last row with SPNG_EOI instead of 0. In a picture 100 rows high that
        // is accepted at y = 99 alone; any earlier it counts as a failure.
        if (status != 0 && !(status == SPNG_EOI && y + 1 == pixels.height))
            return false;
        storeRow(row.data(), sixteenBits, pixels.row(y), width);
    }
    return true;
}

}  // namespace

std::optional<Pixels> decodeGeneralPng(std::span<const std::uint8_t> bytes, const PngHeader& header,
                                       int rowsNeeded, std::stop_token stop) {
    const Context context = openContext(bytes);
    if (!context || stop.stop_requested())
        return std::nullopt;
    const bool sixteenBits = header.bitDepth == 16;
    const int format = sixteenBits ? SPNG_FMT_RGBA16 : SPNG_FMT_RGBA8;
    Pixels pixels =
        Pixels::allocate(static_cast<int>(header.width), static_cast<int>(header.height));
    const int rows = std::clamp(rowsNeeded, 0, pixels.height);
    const bool decoded = header.interlace != 0
                             ? decodeWhole(context.get(), format, pixels, sixteenBits)
                             : decodeRows(context.get(), format, pixels, sixteenBits, rows, stop);
    // decodeWhole does not look at the stop itself, so one requested during it is caught here and
    // its finished picture dropped.
    if (!decoded || stop.stop_requested())
        return std::nullopt;
    // allocate leaves the storage uninitialised, so the rows not decoded must be filled;
    // decodeWhole has written every row already.
    if (header.interlace == 0)
        pixels.fillBlack(rows);
    return pixels;
}

}  // namespace vellicor::pictures
