/*
 * Gives the word image linked into the program as one span between its two symbols.
 */
#include "vellicor/words/bundled_words.h"

#include "vellicor/words/word_image.h"

extern "C" const std::byte vellicor_bundled_word_image[];
extern "C" const std::byte vellicor_bundled_word_image_end[];

namespace vellicor {

std::span<const std::byte> bundledWordImage() {
    // Initialised once, even when first calls run concurrently.
    static const std::span<const std::byte> image =
        declareBuiltInWordImage({vellicor_bundled_word_image, vellicor_bundled_word_image_end});
    return image;
}

}  // namespace vellicor
