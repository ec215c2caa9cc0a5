// A fast decoder for the PNG pictures that screenshots are: 8-bit truecolour (RGB or RGBA, an RGB
// one with or without a see-through colour), not interlaced, ancillary chunks only. Every other
// PNG goes to the general decoder, which gives the same pixels, only slower. Pure function; safe
// from any thread, and a stop requested on its token from another thread ends the decode between
// rows.
#pragma once

#include <optional>
#include <stop_token>

#include "vellicor/platform/picture_file.h"
#include "vellicor/platform/pictures/png_chunks.h"

namespace vellicor::pictures {

// The picture of chunks (isFastKind), its first rowsNeeded rows decoded and the rows below them
// left black (rowsNeeded past the height decodes them all); nothing when its image data cannot be
// decoded whole, or once a stop is requested (the caller tells the two apart by the token).
std::optional<Pixels> decodeFastPng(const PngChunks& chunks, int rowsNeeded,
                                    std::stop_token stop = {});

}  // namespace vellicor::pictures
