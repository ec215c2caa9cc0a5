// Arbitrary bytes as the content of a word-list file: every record made from them must be
// well-formed, and a search over them must score within the bounds of a word's length.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "vellicor/words/letter_pool.h"
#include "vellicor/words/word_lists.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto records = vellicor::parseWordList(bytes);
    static const vellicor::LetterPool pool("ABCDEFGHIJKLMNOPQRSTUVWXY",
                                           "2102102102102102102102102");
    for (const auto& record : records) {
        int letters = 0;
        for (int k = 0; k < vellicor::WordRecord::kLetters; ++k) {
            const int count = record.letterCount(k);
            if (count < 0)
                std::abort();
            letters += count;
        }
        if (record.letterCount(-1) != 0 || record.letterCount(26) != 0) {
            std::abort();
        }
        const int score = pool.scoreOf(record);
        if (score < -1 || score > 2 * letters)
            std::abort();
        if (!record.isUsable() && score != -1)
            std::abort();
    }
    return 0;
}
