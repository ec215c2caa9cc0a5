#include "vellicor/game/spellable_words.h"

#include "vellicor/qv_search_word.h"

namespace vellicor::game {

std::vector<std::string> spellableWords(BoardState& state, std::string_view letters) {
    // No value classes: every tile is worth 0, so a word the letters spell scores 0, one they
    // cannot spell -1. testAnagramm leaves the records' own scores alone.
    const QVSearchWord pool(letters, std::string_view());
    const std::uint64_t outside = ~(pool.poolKey() | QVWord::kTripleLetterBit);
    std::vector<std::string> words;
    state.forEachWord([&](QVWord& record) {
        if ((record.searchKey() & outside) != 0 || record.word().empty())
            return;
        if (pool.testAnagrammByMask(record) >= 0)
            words.push_back(record.word());
    });
    return words;
}

}  // namespace vellicor::game
