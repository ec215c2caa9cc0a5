// Whether a JPEG file holds its whole picture. The JPEG decoder pads a cut-short file with grey and
// calls it a success; this walk of the file's markers tells such a file apart. A pure function.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vellicor {

enum class JpegEnd {
    Complete,  // the end-of-image marker was reached
    CutShort,  // the bytes stop inside a segment or inside the picture data
    Unknown,   // not a marker structure this walk follows; the decoder decides
};

JpegEnd findJpegEnd(std::span<const std::uint8_t> bytes);

}  // namespace vellicor
