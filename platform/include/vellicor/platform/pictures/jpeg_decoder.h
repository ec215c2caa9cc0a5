// The JPEG decoder, on libjpeg-turbo, with the settings Qt's reader uses (accurate DCT, smooth
// chroma upsampling), so that its pixels are Qt's. It bounds the work a file can ask for itself:
// it counts the scans as it meets them and refuses the file past kMostJpegScans, and it refuses a
// file that ends before its picture does (libjpeg pads such a file with grey and calls it a
// success). Pure function; safe from any thread, and a stop requested on its token ends the decode
// soon after.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stop_token>
#include <string>

#include "vellicor/platform/picture_file.h"
#include "vellicor/platform/pictures/jpeg_end.h"

namespace vellicor::pictures {

struct JpegSize {
    int width = 0;
    int height = 0;
};

// The size in the file's frame header; nothing when bytes are no JPEG whose header reads.
std::optional<JpegSize> jpegSize(std::span<const std::uint8_t> bytes);

struct JpegDecoding {
    std::optional<Pixels> pixels;
    std::string failure;  // why not, a phrase for the error sentence; empty when stopped
};

// The picture, its first rowsNeeded rows decoded and the rest left black.
JpegDecoding decodeJpeg(std::span<const std::uint8_t> bytes, int rowsNeeded,
                        std::stop_token stop = {});

}  // namespace vellicor::pictures
