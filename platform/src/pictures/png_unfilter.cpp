// Most rows of a screenshot are Up or Paeth rows. Up is sixteen bytes an instruction; Paeth and
// Average depend on the pixel to the left, so they go a pixel at a time, its bytes side by side in
// one register (SSE2, which every x86-64 processor has); a byte at a time, as the filters are
// written, they took three quarters of a tall phone's decode. Where the row above is flat, as it
// is over most of a screenshot, Paeth is Sub, and Sub goes sixteen bytes at a time as a running
// sum. Without SSE2 (the web build) the bytes go one at a time.

#include "png_unfilter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vellicor::pictures {

namespace {

// Returns whether every fourth byte (from the fourth on) came out 0xFF: for RGBA, whether the
// row is opaque, told on the way for nearly nothing.
bool unfilterUp(const std::uint8_t* in, std::uint8_t* out, const std::uint8_t* __restrict prior,
                std::size_t size) {
    std::size_t i = 0;
    bool opaque = true;
#if defined(__SSE2__)
    __m128i all = _mm_set1_epi8(-1);
    for (; i + 16 <= size; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prior + i));
        const __m128i sum = _mm_add_epi8(x, b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), sum);
        all = _mm_and_si128(all, sum);
    }
    // The fourth byte of each group of four.
    opaque = (_mm_movemask_epi8(_mm_cmpeq_epi8(all, _mm_set1_epi8(-1))) & 0x8888) == 0x8888;
#endif
    for (; i < size; ++i) {
        out[i] = static_cast<std::uint8_t>(in[i] + prior[i]);
        if (i % 4 == 3 && out[i] != 0xFF)
            opaque = false;
    }
    return opaque;
}

// The bytes from start on; the bytes before start are done.
void subBytes(const std::uint8_t* in, std::uint8_t* out, std::size_t start, std::size_t size,
              std::size_t pixelBytes) {
    const std::size_t first = std::min(size, pixelBytes);
    if (start < first) {
        std::memmove(out + start, in + start, first - start);
        start = first;
    }
    for (std::size_t i = start; i < size; ++i)
        out[i] = static_cast<std::uint8_t>(in[i] + out[i - pixelBytes]);
}

int paethPredictor(int a, int b, int c) {
    const int pa = std::abs(b - c);  // |p - a| where p = a + b - c
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

// The bytes from start on, a byte at a time; with no left neighbour before pixelBytes, the left
// and upper-left bytes are zero.
void averageBytes(const std::uint8_t* in, std::uint8_t* out, const std::uint8_t* prior,
                  std::size_t start, std::size_t size, std::size_t pixelBytes) {
    for (std::size_t i = start; i < size; ++i) {
        const int left = i >= pixelBytes ? out[i - pixelBytes] : 0;
        out[i] = static_cast<std::uint8_t>(in[i] + ((left + prior[i]) >> 1));
    }
}

void paethBytes(const std::uint8_t* in, std::uint8_t* out, const std::uint8_t* prior,
                std::size_t start, std::size_t size, std::size_t pixelBytes) {
    for (std::size_t i = start; i < size; ++i) {
        const int left = i >= pixelBytes ? out[i - pixelBytes] : 0;
        const int upperLeft = i >= pixelBytes ? prior[i - pixelBytes] : 0;
        out[i] = static_cast<std::uint8_t>(in[i] + paethPredictor(left, prior[i], upperLeft));
    }
}

#if defined(__SSE2__)

// A pixel of 3 or 4 bytes into the low bytes of a register, and back; the size is known when
// compiled, so that the copies are single moves. Four bytes are read either way (the callers
// stop 4 bytes before the row's end), the fourth masked off for 3: a 3-byte copy would go
// through memory.
template <std::size_t kPixelBytes>
__m128i loadPixel(const std::uint8_t* p) {
    std::uint32_t value = 0;
    std::memcpy(&value, p, 4);
    const __m128i pixel = _mm_cvtsi32_si128(static_cast<int>(value));
    if constexpr (kPixelBytes == 3)
        return _mm_and_si128(pixel, _mm_cvtsi32_si128(0xFFFFFF));
    return pixel;
}

template <std::size_t kPixelBytes>
void storePixel(std::uint8_t* p, __m128i pixel) {
    const auto value = static_cast<std::uint32_t>(_mm_cvtsi128_si32(pixel));
    std::memcpy(p, &value, kPixelBytes);
}

__m128i absolute(__m128i x) {
    const __m128i negated = _mm_sub_epi16(_mm_setzero_si128(), x);
    return _mm_max_epi16(x, negated);
}

// One Paeth pixel, a its left neighbour and c its upper left, all as 16-bit lanes; the pixel's
// unfiltered value is returned the same way.
inline __m128i paethPixel(__m128i x, __m128i a, __m128i b, __m128i c) {
    const __m128i pa = absolute(_mm_sub_epi16(b, c));
    const __m128i pb = absolute(_mm_sub_epi16(a, c));
    const __m128i pc = absolute(_mm_sub_epi16(_mm_add_epi16(a, b), _mm_add_epi16(c, c)));
    // a where pa <= pb and pa <= pc, else b where pb <= pc, else c.
    const __m128i takeA = _mm_andnot_si128(
        _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc)), _mm_set1_epi16(-1));
    const __m128i takeB = _mm_andnot_si128(_mm_cmpgt_epi16(pb, pc), _mm_set1_epi16(-1));
    const __m128i bOrC = _mm_or_si128(_mm_and_si128(takeB, b), _mm_andnot_si128(takeB, c));
    const __m128i predicted = _mm_or_si128(_mm_and_si128(takeA, a), _mm_andnot_si128(takeA, bOrC));
    return _mm_and_si128(_mm_add_epi16(x, predicted), _mm_set1_epi16(0xFF));
}

// The pixels of a run of 16 bytes (4 pixels of 4 bytes, 5 of 3 and a byte of the next pixel)
// under a row above that does not change along it: there the upper left equals the upper byte,
// so |p - a| = |b - c| = 0 and Paeth predicts the left neighbour every time. That is Sub, and Sub
// is a running sum: the run's own, done a doubling at a time across the register, plus the pixel
// before the run (left, in every pixel's place). Only that addition waits on the run before, so
// that runs follow one another a few cycles apart. The byte past the last whole pixel keeps its
// filtered value, so that a row undone in place reads it unchanged.
template <std::size_t kPixelBytes>
__m128i runningSum(__m128i x, __m128i left) {
    __m128i sum = x;
    if constexpr (kPixelBytes == 4) {
        sum = _mm_add_epi8(sum, _mm_slli_si128(sum, 4));
        sum = _mm_add_epi8(sum, _mm_slli_si128(sum, 8));
        return _mm_add_epi8(sum, left);
    } else {
        sum = _mm_add_epi8(sum, _mm_slli_si128(sum, 3));
        sum = _mm_add_epi8(sum, _mm_slli_si128(sum, 6));
        sum = _mm_add_epi8(sum, _mm_slli_si128(sum, 12));
        sum = _mm_add_epi8(sum, left);
        const __m128i lastByte = _mm_srli_si128(_mm_set1_epi32(-1), 15);
        const __m128i kept = _mm_slli_si128(lastByte, 15);
        return _mm_or_si128(_mm_andnot_si128(kept, sum), _mm_and_si128(kept, x));
    }
}

// A pixel (in the low bytes, the rest zero) in every pixel's place of a run.
template <std::size_t kPixelBytes>
__m128i everyPixel(__m128i pixel) {
    if constexpr (kPixelBytes == 4)
        return _mm_shuffle_epi32(pixel, 0);
    pixel = _mm_or_si128(pixel, _mm_slli_si128(pixel, 3));
    pixel = _mm_or_si128(pixel, _mm_slli_si128(pixel, 6));
    return _mm_or_si128(pixel, _mm_slli_si128(pixel, 12));
}

// The run's last whole pixel alone in the low bytes.
template <std::size_t kPixelBytes>
__m128i lastPixelBytes(__m128i run) {
    const __m128i pixel = _mm_srli_si128(run, 12);  // after 3 pixels of 4 bytes, or 4 of 3
    const __m128i low = kPixelBytes == 4 ? _mm_cvtsi32_si128(-1) : _mm_cvtsi32_si128(0xFFFFFF);
    return _mm_and_si128(pixel, low);
}

// The run's last whole pixel in every pixel's place, for the run after it.
template <std::size_t kPixelBytes>
__m128i lastPixelEverywhere(__m128i run) {
    if constexpr (kPixelBytes == 4)
        return _mm_shuffle_epi32(run, 0xFF);
    return everyPixel<3>(lastPixelBytes<3>(run));
}

// The run's last whole pixel alone in the low bytes, as 16-bit lanes.
template <std::size_t kPixelBytes>
__m128i lastPixelOfRun(__m128i run) {
    return _mm_unpacklo_epi8(lastPixelBytes<kPixelBytes>(run), _mm_setzero_si128());
}

// Whole pixels of 3 or 4 bytes; returns how many bytes were done. Screenshots are mostly flat:
// nine runs in ten of a Paeth row lie under a row above that does not change, and those go 16
// bytes at a time (runningSum); the others a pixel at a time.
template <std::size_t pixelBytes>
std::size_t paethPixels(const std::uint8_t* in, std::uint8_t* out, const std::uint8_t* prior,
                        std::size_t size) {
    constexpr std::size_t kRun = pixelBytes == 4 ? 16 : 15;
    constexpr int kRunMask = pixelBytes == 4 ? 0xFFFF : 0x7FFF;
    const auto flatAbove = [](__m128i above, __m128i aboveLeft) {
        return (_mm_movemask_epi8(_mm_cmpeq_epi8(above, aboveLeft)) & kRunMask) == kRunMask;
    };
    const __m128i zero = _mm_setzero_si128();
    __m128i a = zero;  // left, unfiltered, as 16-bit lanes
    __m128i c = zero;  // upper left
    std::size_t i = 0;
    // A 4-byte load of the last 3-byte pixel would read past the row.
    while (i + 4 <= size) {
        // The first pixel has no upper left in the row above to compare with.
        if (i >= pixelBytes && i + 16 <= size) {
            __m128i above = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prior + i));
            const __m128i aboveLeft =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(prior + i - pixelBytes));
            if (flatAbove(above, aboveLeft)) {
                // Flat runs come in rows of them: the left pixel stays in every pixel's place
                // from one to the next, and goes back to 16-bit lanes after the last.
                __m128i left = everyPixel<pixelBytes>(_mm_packus_epi16(a, zero));
                __m128i run;
                __m128i lastAbove;
                do {
                    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
                    run = runningSum<pixelBytes>(x, left);
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), run);
                    left = lastPixelEverywhere<pixelBytes>(run);
                    lastAbove = above;
                    i += kRun;
                    if (i + 16 > size)
                        break;
                    above = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prior + i));
                } while (flatAbove(above, _mm_loadu_si128(reinterpret_cast<const __m128i*>(
                                              prior + i - pixelBytes))));
                a = lastPixelOfRun<pixelBytes>(run);
                c = lastPixelOfRun<pixelBytes>(lastAbove);
                continue;
            }
        }
        // The run's pixels one at a time, then the next run is looked at.
        const std::size_t end = std::min(i + kRun, size);
        for (; i < end && i + 4 <= size; i += pixelBytes) {
            const __m128i b = _mm_unpacklo_epi8(loadPixel<pixelBytes>(prior + i), zero);
            const __m128i x = _mm_unpacklo_epi8(loadPixel<pixelBytes>(in + i), zero);
            const __m128i sum = paethPixel(x, a, b, c);
            storePixel<pixelBytes>(out + i, _mm_packus_epi16(sum, sum));
            a = sum;
            c = b;
        }
    }
    return i;
}

// Sub rows 16 bytes at a time as running sums; returns how many bytes were done.
template <std::size_t pixelBytes>
std::size_t subPixels(const std::uint8_t* in, std::uint8_t* out, std::size_t size) {
    constexpr std::size_t kRun = pixelBytes == 4 ? 16 : 15;
    __m128i left = _mm_setzero_si128();  // unfiltered, in every pixel's place
    std::size_t i = 0;
    for (; i + 16 <= size; i += kRun) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i run = runningSum<pixelBytes>(x, left);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), run);
        left = lastPixelEverywhere<pixelBytes>(run);
    }
    return i;
}

template <std::size_t pixelBytes>
std::size_t averagePixels(const std::uint8_t* in, std::uint8_t* out, const std::uint8_t* prior,
                          std::size_t size) {
    const __m128i zero = _mm_setzero_si128();
    __m128i a = zero;
    std::size_t i = 0;
    for (; i + 4 <= size; i += pixelBytes) {
        const __m128i b = _mm_unpacklo_epi8(loadPixel<pixelBytes>(prior + i), zero);
        const __m128i x = _mm_unpacklo_epi8(loadPixel<pixelBytes>(in + i), zero);
        const __m128i sum = _mm_and_si128(_mm_add_epi16(x, _mm_srli_epi16(_mm_add_epi16(a, b), 1)),
                                          _mm_set1_epi16(0xFF));
        storePixel<pixelBytes>(out + i, _mm_packus_epi16(sum, sum));
        a = sum;
    }
    return i;
}

#endif

}  // namespace

UnfilteredRow unfilterRgbaRow(std::uint8_t filter, const std::uint8_t* in, std::uint8_t* out,
                              const std::uint8_t* __restrict prior, std::size_t size) {
    if (filter == 2)
        return {true, unfilterUp(in, out, prior, size)};
    return {unfilterRow(filter, in, out, prior, size, 4), false};
}

bool unfilterRow(std::uint8_t filter, const std::uint8_t* in, std::uint8_t* out,
                 const std::uint8_t* __restrict prior, std::size_t size, std::size_t pixelBytes) {
    switch (filter) {
        case 0:
            std::memmove(out, in, size);
            return true;
        case 1: {
            std::size_t done = 0;
#if defined(__SSE2__)
            if (pixelBytes == 3)
                done = subPixels<3>(in, out, size);
            else if (pixelBytes == 4)
                done = subPixels<4>(in, out, size);
#endif
            subBytes(in, out, done, size, pixelBytes);
            return true;
        }
        case 2:
            unfilterUp(in, out, prior, size);
            return true;
        case 3: {
            std::size_t done = 0;
#if defined(__SSE2__)
            if (pixelBytes == 3)
                done = averagePixels<3>(in, out, prior, size);
            else if (pixelBytes == 4)
                done = averagePixels<4>(in, out, prior, size);
#endif
            averageBytes(in, out, prior, done, size, pixelBytes);
            return true;
        }
        case 4: {
            std::size_t done = 0;
#if defined(__SSE2__)
            if (pixelBytes == 3)
                done = paethPixels<3>(in, out, prior, size);
            else if (pixelBytes == 4)
                done = paethPixels<4>(in, out, prior, size);
#endif
            paethBytes(in, out, prior, done, size, pixelBytes);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace vellicor::pictures
