// The image data is inflated in one call with libdeflate (about twice as fast as zlib's streaming
// inflate), then the rows are unfiltered one by one into their place in the picture.

#include "vellicor/platform/pictures/png_fast_decoder.h"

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

constexpr int kRowsBetweenStopChecks = 64;

// One unfiltered row of RGB into its place as RGBA; the see-through colour, when there is one,
// becomes a transparent pixel, premultiplied to nothing.
// Every pixel but the last is read as four bytes, the fourth (the next pixel's first) replaced
// by the opaque alpha: a move a pixel, where bytes one by one took half of a 640 x 1136 picture's
// decode.
void expandRgb(const std::uint8_t* rgb, std::uint8_t* out, std::size_t width,
               const std::optional<std::array<std::uint8_t, 3>>& transparent) {
    if (width == 0)
        return;
    constexpr std::uint8_t kOpaque[4] = {0, 0, 0, 0xFF};
    std::uint32_t opaque = 0;
    std::memcpy(&opaque, kOpaque, 4);
    for (std::size_t x = 0; x + 1 < width; ++x, rgb += 3, out += 4) {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, rgb, 4);
        pixel |= opaque;
        std::memcpy(out, &pixel, 4);
    }
    std::memcpy(out, rgb, 3);
    out[3] = 0xFF;
    out += 4;
    if (!transparent)
        return;
    const std::array<std::uint8_t, 3> key = *transparent;
    out -= 4 * width;
    for (std::size_t x = 0; x < width; ++x, out += 4) {
        if (out[0] == key[0] && out[1] == key[1] && out[2] == key[2])
            std::memset(out, 0, 4);
    }
}

// Rows of 4 bytes a pixel are unfiltered where they were inflated: the picture's rows are the
// inflated rows less their filter bytes, and nothing is copied. A row is premultiplied once the
// row below it is unfiltered, since the filters predict from the straight values.
bool unfilterInPlace(Pixels& pixels, int rows, const std::stop_token& stop) {
    const std::size_t rowBytes = pixels.rowBytes();
    const std::vector<std::uint8_t> zeros(rowBytes, 0);
    const std::uint8_t* prior = zeros.data();
    bool priorOpaque = true;  // a row told opaque on the way needs no premultiplying
    for (int y = 0; y < rows; ++y) {
        if (y % kRowsBetweenStopChecks == 0 && stop.stop_requested())
            return false;
        std::uint8_t* const row = pixels.row(y);
        const UnfilteredRow unfiltered = unfilterRgbaRow(row[-1], row, row, prior, rowBytes);
        if (!unfiltered.valid)
            return false;
        if (y > 0 && !priorOpaque)
            premultiplyRow(pixels.row(y - 1), rowBytes / 4);
        prior = row;
        priorOpaque = unfiltered.opaque;
    }
    if (rows > 0 && !priorOpaque)
        premultiplyRow(pixels.row(rows - 1), rowBytes / 4);
    return true;
}

// Rows of 3 bytes a pixel are inflated into the end of the picture's buffer, and row y is
// unfiltered and spread to 4 bytes a pixel into its place before row y + 1 is reached: 4 bytes a
// pixel leave room for the filter bytes, and that spares a second buffer the size of the picture
// and its page faults.
bool unfilterIntoPlace(const PngChunks& chunks, const std::uint8_t* raw, Pixels& pixels, int rows,
                       const std::stop_token& stop) {
    const std::size_t width = static_cast<std::size_t>(pixels.width);
    const std::size_t rowBytes = width * 3;
    std::vector<std::uint8_t> prior(rowBytes, 0);
    std::vector<std::uint8_t> current(rowBytes);
    for (int y = 0; y < rows; ++y) {
        if (y % kRowsBetweenStopChecks == 0 && stop.stop_requested())
            return false;
        const std::uint8_t* const in = raw + (rowBytes + 1) * static_cast<std::size_t>(y);
        if (!unfilterRow(in[0], in + 1, current.data(), prior.data(), rowBytes, 3))
            return false;
        expandRgb(current.data(), pixels.row(y), width, chunks.transparent);
        prior.swap(current);
    }
    return true;
}

}  // namespace

std::optional<Pixels> decodeFastPng(const PngChunks& chunks, int rowsNeeded, std::stop_token stop) {
    const PngHeader& header = chunks.header;
    const bool threeBytes = header.colourType == kPngTruecolour;
    const std::size_t width = header.width;
    const std::size_t filteredStride = width * (threeBytes ? 3 : 4) + 1;  // a filter byte a row
    const std::size_t rawSize = filteredStride * header.height;
    const std::size_t pictureSize = width * 4 * header.height;
    const std::size_t bufferSize = threeBytes ? pictureSize : rawSize;
    Pixels pixels;
    pixels.width = static_cast<int>(header.width);
    pixels.height = static_cast<int>(header.height);
    pixels.storage = Pixels::allocateBytes(bufferSize);
    std::uint8_t* const raw = pixels.storage.get() + bufferSize - rawSize;
    pixels.first = threeBytes ? pixels.storage.get() : raw + 1;
    pixels.stride = static_cast<std::ptrdiff_t>(threeBytes ? width * 4 : filteredStride);
    if (stop.stop_requested() || !inflateImageData(chunks, raw, rawSize))
        return std::nullopt;  // damaged, or not exactly the rows the header promises

    const int rows = std::clamp(rowsNeeded, 0, pixels.height);
    const bool unfiltered = threeBytes ? unfilterIntoPlace(chunks, raw, pixels, rows, stop)
                                       : unfilterInPlace(pixels, rows, stop);
    if (!unfiltered)
        return std::nullopt;
    pixels.fillBlack(rows);
    return pixels;
}

}  // namespace vellicor::pictures
