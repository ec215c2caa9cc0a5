/*
 * Decodes the first image of a GIF held in memory into an RGBA buffer the size of the logical
 * screen. decodeGif takes that size from gifSize, opens giflib on a Source, and walks the records
 * in file order. Extensions on the way may set the transparent index, and the first image
 * descriptor hands over to readImage, whose outcome ends the walk. The read position lives in the
 * Source, which giflib reaches through its user pointer.
 */
#include "gif_decoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace vellicor::pictures {

namespace {

struct Source {
    std::span<const std::uint8_t> bytes;
    // Stays at or below bytes.size(), since readFromSource adds only what it copied; otherwise the
    // subtraction there would wrap.
    std::size_t at = 0;
};

int readFromSource(GifFileType* file, GifByteType* into, int count) {
    auto* source = static_cast<Source*>(file->UserData);
    // A short count is how giflib learns that the data has run out: with 10 bytes left and 255
    // asked for, it gets 10, then 0.
    const std::size_t given =
        std::min(static_cast<std::size_t>(std::max(count, 0)), source->bytes.size() - source->at);
    std::memcpy(into, source->bytes.data() + source->at, given);
    source->at += given;
    return static_cast<int>(given);
}

struct FileCloser {
    void operator()(GifFileType* file) const { DGifCloseFile(file, nullptr); }
};
using GifFile = std::unique_ptr<GifFileType, FileCloser>;

// The see-through colour of the graphics control extension before the first image, -1 for none.
bool readExtension(GifFileType* file, int& transparentIndex) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(file, &code, &block) != GIF_OK)
        return false;
    // The sub-blocks are drained up to the null that ends them, even for extensions of no
    // interest, so that the next record is read from its proper place.
    while (block != nullptr) {
        if (code == GRAPHICS_EXT_FUNC_CODE) {
            GraphicsControlBlock control;
            // block[0] is the sub-block's length and its data follows. A control block without
            // transparency sets the index back to -1, and a later one replaces an earlier one.
            if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                transparentIndex = control.TransparentColor;
        }
        if (DGifGetExtensionNext(file, &block) != GIF_OK)
            return false;
    }
    return true;
}

// The file order of an interlaced image's rows: every 8th from 0, every 8th from 4, every 4th
// from 2, every 2nd from 1.
std::vector<int> rowOrder(int height, bool interlaced) {
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            order.push_back(y);
        return order;
    }
    constexpr int kStart[] = {0, 4, 2, 1};
    constexpr int kStep[] = {8, 8, 4, 2};
    // For a height of 10 the passes give 0 8, then 4, then 2 6, then 1 3 5 7 9.
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < height; y += kStep[pass])
            order.push_back(y);
    return order;
}

// The first image's rows onto the screen, which starts transparent.
bool readImage(GifFileType* file, int transparentIndex, Pixels& pixels,
               const std::stop_token& stop) {
    if (DGifGetImageDesc(file) != GIF_OK)
        return false;
    const GifImageDesc& image = file->Image;
    // The image's own colour table wins over the screen's. With neither, no pixel is painted and
    // the picture stays transparent.
    const ColorMapObject* colours = image.ColorMap != nullptr ? image.ColorMap : file->SColorMap;
    if (image.Width <= 0 || image.Height <= 0 || image.Width > 65535)
        return false;
    // Pixels::allocate leaves the bytes unset, and the image may not cover the whole screen.
    std::memset(pixels.first, 0, pixels.rowBytes() * static_cast<std::size_t>(pixels.height));
    std::vector<GifPixelType> line(static_cast<std::size_t>(image.Width));
    constexpr std::size_t kRowsBetweenStopChecks = 64;
    const std::vector<int> order = rowOrder(image.Height, image.Interlace);
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i % kRowsBetweenStopChecks == 0 && stop.stop_requested())
            return false;
        if (DGifGetLine(file, line.data(), image.Width) != GIF_OK)
            return false;
        const int y = image.Top + order[i];
        // Tested only after the row is read: the compressed rows come in sequence, so one off the
        // screen must still be consumed.
        if (y < 0 || y >= pixels.height)
            continue;
        std::uint8_t* out = pixels.row(y);
        for (int x = 0; x < image.Width; ++x) {
            const int screenX = image.Left + x;
            const int index = line[static_cast<std::size_t>(x)];
            // Skipped pixels keep the cleared value. On a screen 100 wide, an image 20 wide at
            // Left 90 paints x from 0 to 9 only.
            if (screenX >= pixels.width || index == transparentIndex || colours == nullptr ||
                index >= colours->ColorCount)
                continue;
            const GifColorType colour = colours->Colors[index];
            std::uint8_t* pixel = out + 4 * screenX;
            pixel[0] = colour.Red;
            pixel[1] = colour.Green;
            pixel[2] = colour.Blue;
            pixel[3] = 0xFF;
        }
    }
    return true;
}

}  // namespace

std::optional<PictureSize> gifSize(std::span<const std::uint8_t> bytes) {
    // Ten bytes cover the six of the signature and the two 16-bit sides read below; 0x40 0x01 at
    // offset 6 is a width of 320.
    if (bytes.size() < 10 || (std::memcmp(bytes.data(), "GIF87a", 6) != 0 &&
                              std::memcmp(bytes.data(), "GIF89a", 6) != 0))
        return std::nullopt;
    return PictureSize{littleEndian16(bytes, 6), littleEndian16(bytes, 8)};
}

std::optional<Pixels> decodeGif(std::span<const std::uint8_t> bytes, std::stop_token stop) {
    const std::optional<PictureSize> size = gifSize(bytes);
    if (!size || size->width == 0 || size->height == 0)
        return std::nullopt;
    // Declared before the handle so that it is destroyed after it: giflib keeps a pointer to it.
    Source source{bytes};
    int error = 0;
    const GifFile file(DGifOpen(&source, readFromSource, &error));
    if (!file)
        return std::nullopt;
    Pixels pixels = Pixels::allocate(size->width, size->height);
    int transparentIndex = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (stop.stop_requested() || DGifGetRecordType(file.get(), &record) != GIF_OK)
            return std::nullopt;
        if (record == IMAGE_DESC_RECORD_TYPE) {
            if (!readImage(file.get(), transparentIndex, pixels, stop))
                return std::nullopt;
            return pixels;
        }
        if (record == EXTENSION_RECORD_TYPE) {
            if (!readExtension(file.get(), transparentIndex))
                return std::nullopt;
            continue;
        }
        return std::nullopt;  // the end, or a record that is not GIF, before any image
    }
}

}  // namespace vellicor::pictures
