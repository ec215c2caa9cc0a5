// The BMP decoder, our own: Windows and OS/2 bitmaps (headers of 12, 40, 64, 108 and 124 bytes),
// 1, 4 and 8 bits a pixel through their palette, plain or run-length coded, 16 and 32 bits through
// their channel masks, 24 bits; each pixel as Qt's reader gives it (a channel of n bits times
// 256 / 2^n, an index past the palette black, alpha only from a mask that names it). Rows bottom
// up, or top down for a negative height. Pure functions; any thread, a stop requested on the
// token ends the decode between rows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>

#include "picture_header.h"
#include "vellicor/platform/picture_file.h"

namespace vellicor::pictures {

// Whether bytes start like a BMP ("BM").
bool looksLikeBmp(std::span<const std::uint8_t> bytes);

// The size, when the headers are of a bitmap this decoder reads; its height the rows, whichever
// way they run.
std::optional<PictureSize> bmpSize(std::span<const std::uint8_t> bytes);

std::optional<Pixels> decodeBmp(std::span<const std::uint8_t> bytes, std::stop_token stop = {});

}  // namespace vellicor::pictures
