// The X bitmap decoder, our own: the C source of an XBM ("#define NAME_width W", the height on the
// line after, then the bytes as 0x.. numbers, lowest bit leftmost, a set bit black), read line by
// line as Qt's reader reads it, so that the same files are taken and the same pixels given (bytes
// the file lacks leave their pixels white). Pure functions; any thread, a stop requested on the
// token ends the decode between lines.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>

#include "picture_header.h"
#include "vellicor/platform/picture_file.h"

namespace vellicor::pictures {

// The size of an XBM that decodes: an XBM is known by reading it whole.
std::optional<PictureSize> xbmSize(std::span<const std::uint8_t> bytes);

std::optional<Pixels> decodeXbm(std::span<const std::uint8_t> bytes, std::stop_token stop = {});

}  // namespace vellicor::pictures
