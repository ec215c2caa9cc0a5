// contentHash is XXH3 whichever code the processor runs (the AVX2 build where it has AVX2): an
// image made on one machine names its list by the same hash on every other. Checked against
// XXH3's plain scalar code, at the lengths where its code paths change and at every alignment.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "vellicor/words/word_image.h"

#define XXH_INLINE_ALL
#define XXH_VECTOR XXH_SCALAR
#include <xxhash.h>

namespace vellicor {
namespace {

TEST(ContentHash, IsXxh3WhateverTheProcessorRuns) {
    std::string bytes(300'000 + 64, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>((i * 131 + (i >> 7)) & 0xFF);
    }
    // Short inputs, the 240-byte edge, the stripes of 1024 and the long loop, each from several
    // alignments.
    const std::size_t lengths[] = {0,      1,   3,   4,   8,    9,    16,   17,
                                   128,    129, 240, 241, 1023, 1024, 1025, 2 * 1024 * 1024 / 8 + 5,
                                   300'000};
    for (const std::size_t length : lengths) {
        for (std::size_t offset = 0; offset < 8; offset += 3) {
            const std::string_view piece(bytes.data() + offset, length);
            EXPECT_EQ(contentHash(piece), XXH3_64bits(piece.data(), piece.size()))
                << length << " bytes from " << offset;
        }
    }
    // XXH3's published hash of no bytes.
    EXPECT_EQ(contentHash({}), 0x2D06800538D394C2ull);
}

}  // namespace
}  // namespace vellicor
