// The decoder for every PNG the fast one leaves aside (palette, grey, 16-bit, interlaced,
// see-through colours of every kind), on libspng. The pixels are those that Qt's reader gives:
// 16-bit samples are premultiplied in 16 bits and rounded to 8 as Qt rounds them. Pure function;
// safe from any thread, and a stop requested on its token ends the decode between rows.
#pragma once

#include <optional>
#include <span>
#include <stop_token>

#include "vellicor/platform/picture_file.h"
#include "vellicor/platform/pictures/png_chunks.h"

namespace vellicor::pictures {

// The picture in bytes (walked by walkPngChunks), its first rowsNeeded rows decoded and the rest
// left black; nothing when it cannot be decoded, or once a stop is requested.
std::optional<Pixels> decodeGeneralPng(std::span<const std::uint8_t> bytes, const PngHeader& header,
                                       int rowsNeeded, std::stop_token stop = {});

}  // namespace vellicor::pictures
