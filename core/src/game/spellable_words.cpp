#include "vellicor/game/spellable_words.h"

#include "vellicor/words/letter_pool.h"

namespace vellicor::game {

std::vector<std::string> spellableWords(Dictionary& dictionary, std::string_view letters) {
    // No value classes: what a word would score plays no part here.
    const LetterPool pool(letters, std::string_view());
    std::vector<std::string> words;
    for (const WordRecord* record : dictionary.spelledBy(pool)) {
        if (!record->word().empty())
            words.push_back(record->word());
    }
    return words;
}

}  // namespace vellicor::game
