// XXH3 of bytes taken a piece at a time, each piece handed to `hashed` once it is in the hash.
// Included after xxhash.h (XXH_INLINE_ALL) by each file that compiles XXH3 its own way; static,
// so that each such file keeps its own copy, compiled as that file's XXH3 is.
#pragma once

#include <stddef.h>

namespace vellicor::detail {

static unsigned long long hashInPieces(const char* bytes, size_t size, size_t piece,
                                       void (*hashed)(const char* bytes, size_t size)) {
    XXH3_state_t state;
    XXH3_64bits_reset(&state);
    for (size_t at = 0; at < size; at += piece) {
        const size_t length = size - at < piece ? size - at : piece;
        XXH3_64bits_update(&state, bytes + at, length);
        hashed(bytes + at, length);
    }
    return XXH3_64bits_digest(&state);
}

}  // namespace vellicor::detail
