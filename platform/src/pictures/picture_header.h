// What the decoders read from a picture file's header: the size it gives, and the little-endian
// numbers that BMP, ICO and GIF headers are made of. Plain values and pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vellicor::pictures {

// The size a header gives, in pixels, before the caller checks it.
struct PictureSize {
    int width = 0;
    int height = 0;
};

// The caller has checked that the bytes reach at + 2 (at + 4).
inline std::uint16_t littleEndian16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

inline std::uint32_t littleEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
           std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

}  // namespace vellicor::pictures
