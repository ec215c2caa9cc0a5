// The word image of the bundled word list (resources/en.txt), compiled at build time and built
// into the program (target vellicor_bundled_words). Immutable; safe from any thread.
#pragma once

#include <cstddef>
#include <span>

namespace vellicor {

// The image's bytes, for Dictionary::load; they live as long as the program.
std::span<const std::byte> bundledWordImage();

}  // namespace vellicor
