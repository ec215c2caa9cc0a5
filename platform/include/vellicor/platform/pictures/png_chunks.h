// The chunks of a PNG file, walked once before any decoder is asked: each chunk's length is
// checked against the bytes there are (a chunk that claims more than the file ends the reading,
// and nothing is allocated for it), the critical chunks' CRCs are checked, and the image data must
// be one run of IDAT chunks. A pure function over borrowed bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vellicor::pictures {

inline constexpr std::uint8_t kPngGrey = 0;
inline constexpr std::uint8_t kPngTruecolour = 2;
inline constexpr std::uint8_t kPngPalette = 3;
inline constexpr std::uint8_t kPngGreyAlpha = 4;
inline constexpr std::uint8_t kPngTruecolourAlpha = 6;

struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t bitDepth = 0;
    std::uint8_t colourType = 0;
    std::uint8_t compression = 0;
    std::uint8_t filter = 0;
    std::uint8_t interlace = 0;
};

struct PngChunks {
    PngHeader header;
    std::vector<std::span<const std::uint8_t>> imageData;  // the IDAT bodies, in order
    std::size_t imageDataSize = 0;
    // An RGB picture's one see-through colour, given before its pixels within 8 bits.
    std::optional<std::array<std::uint8_t, 3>> transparent;
    // Only chunks that leave 8-bit truecolour pixels as stored (the ancillary ones phones write,
    // sRGB, gAMA, iCCP, pHYs, eXIf, Apple's iDOT, a palette a truecolour picture may carry).
    bool plainChunks = true;
};

// The walk's verdict: the chunks, or why the file is no PNG that can be read (a phrase for the
// error sentence).
struct PngWalk {
    std::optional<PngChunks> chunks;
    std::string failure;
};

// The size in a PNG's header when bytes start with a PNG signature and an IHDR chunk.
std::optional<PngHeader> pngHeader(std::span<const std::uint8_t> bytes);

PngWalk walkPngChunks(std::span<const std::uint8_t> bytes);

// True when the fast decoder takes the picture: 8-bit RGB or RGBA, not interlaced, plain chunks.
bool isFastKind(const PngChunks& chunks);

}  // namespace vellicor::pictures
