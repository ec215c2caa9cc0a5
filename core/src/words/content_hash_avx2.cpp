// XXH3 compiled for AVX2, which contentHash takes on a processor that has it: it hashes the
// bundled list, which every start does, in half the time of the SSE2 code that every x86-64 runs.
// Only xxhash.h is included here, all of whose functions are static to this file, so that no code
// compiled for AVX2 can stand in for the same inline function of another file on a processor
// without it.
#define XXH_INLINE_ALL
#include <xxhash.h>

#include "hash_in_pieces.h"

namespace vellicor::detail {

unsigned long long contentHashAvx2(const void* bytes, size_t size) {
    return XXH3_64bits(bytes, size);
}

unsigned long long contentHashInPiecesAvx2(const char* bytes, size_t size, size_t piece,
                                           void (*hashed)(const char*, size_t)) {
    return hashInPieces(bytes, size, piece, hashed);
}

}  // namespace vellicor::detail
