// Straight alpha to premultiplied, rounded exactly as Qt's image conversion rounds, so that a
// picture decoded here has the bytes that Qt's reader gives. Pure functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vellicor::pictures {

// colour * alpha / 255, rounded to the nearest byte the way Qt does it.
constexpr std::uint8_t premultiplied(std::uint32_t colour, std::uint32_t alpha) {
    const std::uint32_t product = colour * alpha;
    return static_cast<std::uint8_t>((product + (product >> 8) + 0x80) >> 8);
}

#if defined(__SSE2__)
// Whether the four pixels in a register are all opaque.
inline bool opaque(__m128i pixels) {
    const __m128i alphas = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(pixels, alphas), alphas)) == 0xFFFF;
}
#endif

// Whether the four pixels at p are all opaque: screenshots are, and pass at this speed.
inline bool fourOpaque(const std::uint8_t* p) {
#if defined(__SSE2__)
    return opaque(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
#else
    return p[3] == 0xFF && p[7] == 0xFF && p[11] == 0xFF && p[15] == 0xFF;
#endif
}

inline void premultiplyPixel(std::uint8_t* p) {
    const std::uint8_t alpha = p[3];
    if (alpha == 0xFF)
        return;
    p[0] = premultiplied(p[0], alpha);
    p[1] = premultiplied(p[1], alpha);
    p[2] = premultiplied(p[2], alpha);
}

// Whether the sixteen pixels at p are all opaque: one test for four loads, so that an opaque row
// is passed at the speed its bytes are read.
inline bool sixteenOpaque(const std::uint8_t* p) {
#if defined(__SSE2__)
    const auto at = [p](int i) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    };
    const __m128i all = _mm_and_si128(_mm_and_si128(at(0), at(1)), _mm_and_si128(at(2), at(3)));
    return opaque(all);
#else
    return fourOpaque(p) && fourOpaque(p + 16) && fourOpaque(p + 32) && fourOpaque(p + 48);
#endif
}

// Four pixels at p, premultiplied in place.
inline void premultiplyFour(std::uint8_t* p) {
    if (fourOpaque(p))
        return;
    for (std::size_t i = 0; i < 4; ++i)
        premultiplyPixel(p + 4 * i);
}

// A row of RGBA pixels with straight alpha, premultiplied in place.
inline void premultiplyRow(std::uint8_t* row, std::size_t pixels) {
    std::size_t x = 0;
    for (; x + 16 <= pixels; x += 16) {
        if (sixteenOpaque(row + 4 * x))
            continue;
        for (std::size_t i = 0; i < 16; i += 4)
            premultiplyFour(row + 4 * (x + i));
    }
    for (; x + 4 <= pixels; x += 4)
        premultiplyFour(row + 4 * x);
    for (; x < pixels; ++x)
        premultiplyPixel(row + 4 * x);
}

}  // namespace vellicor::pictures
