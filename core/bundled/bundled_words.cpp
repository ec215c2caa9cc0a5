/*
 * Exposes the word image linked into the program as a read-only span between its two boundary
 * symbols.
 */
#include "vellicor/words/bundled_words.h"

extern "C" const std::byte vellicor_bundled_word_image[];
extern "C" const std::byte vellicor_bundled_word_image_end[];

namespace vellicor {

std::span<const std::byte> bundledWordImage() {
    return {vellicor_bundled_word_image, vellicor_bundled_word_image_end};
}

}  // namespace vellicor
