// The image data is inflated in one call with libdeflate (about twice as fast as zlib's streaming
// inflate), then the rows are unfiltered one by one into their place in the picture.

#include "png_fast_decoder.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "png_unfilter.h"
#include "premultiply.h"

namespace vellicor::pictures {

namespace {

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// The image data as one run of bytes: the one IDAT's own body, or the bodies joined in kept.
std::span<const std::uint8_t> joinedImageData(const PngChunks& chunks,
                                              std::vector<std::uint8_t>& kept) {
    if (chunks.imageData.size() == 1)
        return chunks.imageData.front();
    kept.reserve(chunks.imageDataSize);
    for (const std::span<const std::uint8_t> body : chunks.imageData)
        kept.insert(kept.end(), body.begin(), body.end());
    return kept;
}

// Inflates the image data into raw, which must be exactly the filtered rows' size.
bool inflateImageData(const PngChunks& chunks, std::uint8_t* raw, std::size_t rawSize) {
    std::vector<std::uint8_t> kept;
    const std::span<const std::uint8_t> compressed = joinedImageData(chunks, kept);
    const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(
        libdeflate_alloc_decompressor());
    return decompressor &&
           libdeflate_zlib_decompress(decompressor.get(), compressed.data(), compressed.size(), raw,
                                      rawSize, nullptr) == LIBDEFLATE_SUCCESS;
}

// One unfiltered row of RGB into its place as RGBA; the see-through colour, when there is one,
// becomes a transparent pixel, premultiplied to nothing.
void expandRgb(const std::uint8_t* rgb, std::uint8_t* out, std::size_t width,
               const std::optional<std::array<std::uint8_t, 3>>& transparent) {
    for (std::size_t x = 0; x < width; ++x, rgb += 3, out += 4) {
        out[0] = rgb[0];
        out[1] = rgb[1];
        out[2] = rgb[2];
        out[3] = 0xFF;
    }
    if (!transparent)
        return;
    const std::array<std::uint8_t, 3> key = *transparent;
    out -= 4 * width;
    for (std::size_t x = 0; x < width; ++x, out += 4) {
        if (out[0] == key[0] && out[1] == key[1] && out[2] == key[2])
            std::memset(out, 0, 4);
    }
}

}  // namespace

std::optional<Pixels> decodeFastPng(const PngChunks& chunks, int rowsNeeded, std::stop_token stop) {
    const PngHeader& header = chunks.header;
    const bool threeBytes = header.colourType == kPngTruecolour;
    const std::size_t width = header.width;
    const std::size_t pixelBytes = threeBytes ? 3 : 4;
    const std::size_t rowBytes = width * pixelBytes;
    const std::size_t filteredStride = rowBytes + 1;  // each row starts with its filter byte
    const std::size_t rawSize = filteredStride * header.height;
    const std::size_t pictureSize = width * 4 * header.height;
    // The filtered rows are inflated into the end of the picture's own buffer (made a row's
    // filter bytes longer where 4 bytes a pixel do not leave room), and row y is unfiltered into
    // its place before row y + 1 is reached: that spares a second buffer the size of the picture
    // and its page faults.
    const std::size_t bufferSize = std::max(rawSize, pictureSize);
    Pixels pixels;
    pixels.width = static_cast<int>(header.width);
    pixels.height = static_cast<int>(header.height);
    pixels.bytes = std::make_unique_for_overwrite<std::uint8_t[]>(bufferSize);
    std::uint8_t* const raw = pixels.bytes.get() + bufferSize - rawSize;
    if (stop.stop_requested() || !inflateImageData(chunks, raw, rawSize))
        return std::nullopt;  // damaged, or not exactly the rows the header promises

    const int rows = std::clamp(rowsNeeded, 0, pixels.height);
    std::vector<std::uint8_t> prior(rowBytes, 0);
    std::vector<std::uint8_t> current(rowBytes);
    constexpr int kRowsBetweenStopChecks = 64;
    for (int y = 0; y < rows; ++y) {
        if (y % kRowsBetweenStopChecks == 0 && stop.stop_requested())
            return std::nullopt;
        const std::uint8_t* const in = raw + filteredStride * y;
        if (!unfilterRow(in[0], in + 1, current.data(), prior.data(), rowBytes, pixelBytes))
            return std::nullopt;
        std::uint8_t* const out = pixels.row(y);
        if (threeBytes) {
            expandRgb(current.data(), out, width, chunks.transparent);
        } else {
            // The row's place begins before its filtered bytes and may run into them.
            std::memmove(out, current.data(), rowBytes);
            premultiplyRow(out, width);
        }
        prior.swap(current);
    }
    pixels.fillBlack(rows);
    return pixels;
}

}  // namespace vellicor::pictures
