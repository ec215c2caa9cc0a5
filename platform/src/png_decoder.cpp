#include "png_decoder.h"

#include <spng.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace vellicor {

namespace {

constexpr std::uint8_t kTruecolor = 2;
constexpr std::uint8_t kTruecolorAlpha = 6;

struct ContextDeleter {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

}  // namespace

std::optional<QImage> decodeScreenshotPng(const QByteArray& bytes, int rowsNeeded) {
    const std::unique_ptr<spng_ctx, ContextDeleter> context(spng_ctx_new(0));
    if (!context || spng_set_png_buffer(context.get(), bytes.constData(),
                                        static_cast<std::size_t>(bytes.size())) != 0) {
        return std::nullopt;
    }
    // Qt's own limits on a picture's size stand; past them Qt gives the reason.
    constexpr std::uint32_t kLargestSide = 32767;
    spng_set_image_limits(context.get(), kLargestSide, kLargestSide);
    spng_ihdr header{};
    if (spng_get_ihdr(context.get(), &header) != 0 || header.bit_depth != 8 ||
        (header.color_type != kTruecolor && header.color_type != kTruecolorAlpha) ||
        header.interlace_method != 0) {
        return std::nullopt;
    }
    spng_trns transparency{};
    if (spng_get_trns(context.get(), &transparency) != SPNG_ECHUNKAVAIL) {
        return std::nullopt;  // a transparent colour: Qt's reading of it is the reference
    }
    const int width = static_cast<int>(header.width);
    const int height = static_cast<int>(header.height);
    const int rows = rowsNeeded < height ? (rowsNeeded < 0 ? 0 : rowsNeeded) : height;
    // Straight RGBA as the file holds it, then premultiplied by Qt exactly as a picture decoded
    // by Qt would be (an opaque picture is unchanged).
    QImage image(width, height, QImage::Format_RGBA8888);
    if (image.isNull()) {
        return std::nullopt;
    }
    if (rows < height) {
        image.fill(Qt::black);
    }
    if (spng_decode_image(context.get(), nullptr, 0, SPNG_FMT_RGBA8, SPNG_DECODE_PROGRESSIVE) !=
        0) {
        return std::nullopt;
    }
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < rows; ++y) {
        const int result = spng_decode_row(context.get(), image.scanLine(y), rowBytes);
        // The picture's last row reports the end of the image data.
        if (result != 0 && !(result == SPNG_EOI && y == height - 1)) {
            return std::nullopt;
        }
    }
    if (header.color_type == kTruecolor) {
        // No alpha: the bytes are already premultiplied.
        image.reinterpretAsFormat(QImage::Format_RGBA8888_Premultiplied);
        return image;
    }
    return image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

}  // namespace vellicor
