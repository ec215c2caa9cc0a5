// The fast PNG decoder as the tests ask it: a PNG's bytes in, a QImage out when the fast decoder
// takes the picture (its chunks walked first, as the picture reader walks them).
#pragma once

#include <QByteArray>
#include <QImage>
#include <cstring>
#include <optional>
#include <stop_token>

#include "vellicor/platform/pictures/png_chunks.h"
#include "vellicor/platform/pictures/png_fast_decoder.h"

namespace vellicor {

inline std::optional<QImage> decodeScreenshotPng(const QByteArray& bytes, int rowsNeeded,
                                                 std::stop_token stop = {}) {
    const std::span<const std::uint8_t> data(
        reinterpret_cast<const std::uint8_t*>(bytes.constData()),
        static_cast<std::size_t>(bytes.size()));
    const pictures::PngWalk walk = pictures::walkPngChunks(data);
    if (!walk.chunks || !pictures::isFastKind(*walk.chunks))
        return std::nullopt;
    const std::optional<Pixels> pixels = pictures::decodeFastPng(*walk.chunks, rowsNeeded, stop);
    if (!pixels)
        return std::nullopt;
    QImage image(pixels->width, pixels->height, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < pixels->height; ++y)
        std::memcpy(image.scanLine(y), pixels->row(y), pixels->rowBytes());
    return image;
}

}  // namespace vellicor
