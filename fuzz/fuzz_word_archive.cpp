// Arbitrary bytes as a word-record archive: reading either fails cleanly or gives a record that
// writes back and reads again to the same text, score and counts.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "vellicor/qv_word.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto record = vellicor::QVWord::initWithCoder(std::span(data, size), &error);
    if (!record) {
        if (error.empty())
            std::abort();  // a refusal always says why
        return 0;
    }
    const auto again = vellicor::QVWord::initWithCoder(record->encodeWithCoder(), &error);
    if (!again || again->getWord() != record->getWord() ||
        again->getWertigkeit() != record->getWertigkeit()) {
        std::abort();
    }
    for (int k = 0; k < vellicor::QVWord::kLetters; ++k) {
        if (again->getBuchstabeAtPosition(k) != record->getBuchstabeAtPosition(k))
            std::abort();
    }
    return 0;
}
