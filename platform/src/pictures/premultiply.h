// Straight alpha to premultiplied, rounded exactly as Qt's image conversion rounds, so that a
// picture decoded here has the bytes that Qt's reader gives. Pure functions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vellicor::pictures {

// colour * alpha / 255, rounded to the nearest byte the way Qt does it.
constexpr std::uint8_t premultiplied(std::uint32_t colour, std::uint32_t alpha) {
    const std::uint32_t product = colour * alpha;
    return static_cast<std::uint8_t>((product + (product >> 8) + 0x80) >> 8);
}

// A row of RGBA pixels with straight alpha, premultiplied in place.
inline void premultiplyRow(std::uint8_t* row, std::size_t pixels) {
    for (std::size_t x = 0; x < pixels; ++x, row += 4) {
        const std::uint8_t alpha = row[3];
        if (alpha == 0xFF)
            continue;
        row[0] = premultiplied(row[0], alpha);
        row[1] = premultiplied(row[1], alpha);
        row[2] = premultiplied(row[2], alpha);
    }
}

}  // namespace vellicor::pictures
