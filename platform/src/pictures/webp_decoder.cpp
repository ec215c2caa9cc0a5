/*
 * Takes the size from the header and lets libwebp decode straight into the picture's own buffer,
 * whose rows are then premultiplied in place.
 */
#include "webp_decoder.h"

#include <webp/decode.h>

#include <cstring>

#include "premultiply.h"

namespace vellicor::pictures {

std::optional<PictureSize> webpSize(std::span<const std::uint8_t> bytes) {
    // Tested here because libwebp also takes a bare VP8 stream without this container; bytes 4 to
    // 7, the RIFF length, are not looked at.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WEBP", 4) != 0)
        return std::nullopt;
    int width = 0;
    int height = 0;
    if (WebPGetInfo(bytes.data(), bytes.size(), &width, &height) == 0)
        return std::nullopt;
    return PictureSize{width, height};
}

std::optional<Pixels> decodeWebp(std::span<const std::uint8_t> bytes) {
    const std::optional<PictureSize> size = webpSize(bytes);
    if (!size)
        return std::nullopt;
    Pixels pixels = Pixels::allocate(size->width, size->height);
    const std::size_t total = pixels.rowBytes() * static_cast<std::size_t>(pixels.height);
    if (WebPDecodeRGBAInto(bytes.data(), bytes.size(), pixels.first, total,
                           static_cast<int>(pixels.stride)) == nullptr)
        return std::nullopt;
    // Once only, as a second pass would darken translucent pixels again: 200 at alpha 128 becomes
    // 100, then 50.
    for (int y = 0; y < pixels.height; ++y)
        premultiplyRow(pixels.row(y), static_cast<std::size_t>(pixels.width));
    return pixels;
}

}  // namespace vellicor::pictures
