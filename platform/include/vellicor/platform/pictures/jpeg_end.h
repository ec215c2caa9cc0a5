// Whether a JPEG file holds its whole picture, told before it is decoded. The JPEG decoder pads a
// cut-short file with grey and calls it a success; this walk of the file's markers tells such a
// file apart, and counts the scans, whose number sets the decoding time. Bytes between segments
// are passed over as the decoder passes over them, so that they hide neither a scan nor the end.
// A pure function.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vellicor::pictures {

enum class JpegEnd {
    Complete,      // the end-of-image marker was reached
    CutShort,      // the bytes stop inside a segment or inside the picture data
    Unknown,       // not a marker structure this walk follows; the decoder decides
    TooManyScans,  // more than kMostJpegScans scans: decoding would take minutes, not milliseconds
};

// A progressive screenshot has about ten scans; each scan costs a pass over the whole picture, and
// a file of empty scans under the size cap holds millions.
inline constexpr int kMostJpegScans = 256;

JpegEnd findJpegEnd(std::span<const std::uint8_t> bytes);

}  // namespace vellicor::pictures
