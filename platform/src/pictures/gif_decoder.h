// The GIF decoder, on giflib: the first image of the file on its logical screen, as Qt's reader
// gives it (the screen's other pixels and the see-through colour transparent). Later frames of an
// animation are never read, so a file of many frames costs no more than its first. Pure
// function; safe from any thread, and a stop requested on its token ends the decode between rows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>

#include "picture_header.h"
#include "vellicor/platform/picture_file.h"

namespace vellicor::pictures {

// The logical screen's size, when bytes start like a GIF.
std::optional<PictureSize> gifSize(std::span<const std::uint8_t> bytes);

std::optional<Pixels> decodeGif(std::span<const std::uint8_t> bytes, std::stop_token stop = {});

}  // namespace vellicor::pictures
