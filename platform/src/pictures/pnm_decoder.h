// The portable any-map decoder, our own: P1 to P6 (bitmaps, grey maps and pixmaps, as text or raw,
// samples of 8 or 16 bits under any largest value), each pixel as Qt's reader gives it: a grey
// sample scaled by 255 / largest, a colour one through 16 bits and rounded back to 8. Comments
// anywhere between the header's numbers. Pure functions; any thread, a stop requested on the token
// ends the decode between rows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>

#include "picture_header.h"
#include "vellicor/platform/picture_file.h"

namespace vellicor::pictures {

// Whether bytes start like a portable any-map ("P1" to "P6").
bool looksLikePnm(std::span<const std::uint8_t> bytes);

// The size, when the header can be read.
std::optional<PictureSize> pnmSize(std::span<const std::uint8_t> bytes);

std::optional<Pixels> decodePnm(std::span<const std::uint8_t> bytes, std::stop_token stop = {});

}  // namespace vellicor::pictures
