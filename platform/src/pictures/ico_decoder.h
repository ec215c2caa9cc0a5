// The icon decoder, our own: the first image of a Windows icon or cursor (ICO, CUR), a PNG or a
// bitmap of 1, 4, 8, 24 or 32 bits (the first three made transparent by the icon's mask, 32 bits
// by their alpha), as Qt's reader gives it. The size is the directory's (0 standing for 256; a PNG
// its own), as Qt's reader told it. Pure functions; any thread, a stop requested on the token ends
// the decode between rows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>

#include "picture_header.h"
#include "vellicor/platform/picture_file.h"

namespace vellicor::pictures {

// Whether bytes start like an icon or a cursor: no mark says so, the directory's first entry
// must look right.
bool looksLikeIco(std::span<const std::uint8_t> bytes);

// The first image's size in the directory.
std::optional<PictureSize> icoSize(std::span<const std::uint8_t> bytes);

std::optional<Pixels> decodeIco(std::span<const std::uint8_t> bytes, std::stop_token stop = {});

}  // namespace vellicor::pictures
