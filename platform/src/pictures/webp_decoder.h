// The WebP decoder, on libwebp: phones share screenshots as WebP. Straight alpha is premultiplied
// with the same rounding as every other format. Pure function; safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "picture_header.h"
#include "vellicor/platform/picture_file.h"

namespace vellicor::pictures {

// The size in the file's header, when bytes are a WebP file whose header reads.
std::optional<PictureSize> webpSize(std::span<const std::uint8_t> bytes);

std::optional<Pixels> decodeWebp(std::span<const std::uint8_t> bytes);

}  // namespace vellicor::pictures
