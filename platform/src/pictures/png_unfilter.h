// Undoing a PNG row's filter: the five filters of the one filter method, for pixels of 1 to 8
// bytes. Pure functions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vellicor::pictures {

// out from in (the row's filtered bytes) and prior (the row above, unfiltered; zeros for the
// first row). out may be in itself, undoing the filter in place, but must not overlap prior.
// False for a filter type that does not exist.
bool unfilterRow(std::uint8_t filter, const std::uint8_t* in, std::uint8_t* out,
                 const std::uint8_t* __restrict prior, std::size_t size, std::size_t pixelBytes);

// unfilterRow for a row of RGBA, and whether the row came out opaque, where that is told on the
// way (an Up row's, the most of a screenshot's): so told, it needs no premultiplying. Not told
// opaque, it may still be.
struct UnfilteredRow {
    bool valid = false;
    bool opaque = false;
};
UnfilteredRow unfilterRgbaRow(std::uint8_t filter, const std::uint8_t* in, std::uint8_t* out,
                              const std::uint8_t* __restrict prior, std::size_t size);

}  // namespace vellicor::pictures
