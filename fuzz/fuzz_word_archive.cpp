// Arbitrary bytes as a word-record archive: reading either fails cleanly or gives a record that
// writes back and reads again to the same text, score and counts.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "vellicor/words/word_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto record = vellicor::WordRecord::decode(std::span(data, size), &error);
    if (!record) {
        if (error.empty())
            std::abort();  // a refusal always says why
        return 0;
    }
    const auto again = vellicor::WordRecord::decode(record->encode(), &error);
    if (!again || again->word() != record->word() || again->score() != record->score()) {
        std::abort();
    }
    for (int k = 0; k < vellicor::WordRecord::kLetters; ++k) {
        if (again->letterCount(k) != record->letterCount(k))
            std::abort();
    }
    return 0;
}
