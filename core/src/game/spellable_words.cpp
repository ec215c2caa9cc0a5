#include "vellicor/game/spellable_words.h"

#include "vellicor/qv_search_word.h"

namespace vellicor::game {

std::vector<std::string> spellableWords(BoardState& state, std::string_view letters) {
    // No value classes: what a word would score plays no part here.
    const QVSearchWord pool(letters, std::string_view());
    std::vector<std::string> words;
    for (const QVWord* record : state.spelledBy(pool)) {
        if (!record->word().empty())
            words.push_back(record->word());
    }
    return words;
}

}  // namespace vellicor::game
