/*
 * Reduces a dictionary to the words a board's tiles can spell, and precomputes for each word which
 * others it refuses once played. The constructor filters and lower-cases the entries, drops
 * repeats, numbers the words by position, groups anagrams into spellings, then sorts those and
 * builds the refusal lists from the finished text index. Refusals holds the changing state of a
 * game or search line: a count per word, and a hash of the refused set that searches can use in
 * their table keys. It is moved forward by refuse() and back by allow(), using the lists built
 * here.
 */
#include "vellicor/engine/board_words.h"

#include <algorithm>
#include <map>
#include <unordered_set>

namespace vellicor::engine {

namespace {

// The lower-case letter index of c, or -1 for a character that no tile carries.
int letterIndex(char c) {
    if (c >= 'a' && c <= 'z') {
        return c - 'a';
    }
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    return -1;
}

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

// SplitMix64: well-spread keys for the refusal hash, the same on every run.
std::uint64_t mix(std::uint64_t x) {
    // Without this step word 0 would get key 0, and refusing it would leave the hash unchanged.
    x += 0x9E3779B97F4A7C15u;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    return x ^ (x >> 31);
}

}  // namespace

BoardWords::BoardWords(std::string_view letters, std::span<const std::string> dictionary,
                       std::span<const std::string> played) {
    std::array<int, kLetters> available{};
    letters_ = lowerCase(letters.substr(0, std::min<std::size_t>(letters.size(), kTiles)));
    // A tile without a letter keeps its place in letters_ but enters no letter's mask, so no word
    // can use it.
    for (std::size_t tile = 0; tile < letters.size() && tile < kTiles; ++tile) {
        const int letter = letterIndex(letters[tile]);
        if (letter >= 0) {
            letterTiles_[static_cast<std::size_t>(letter)] |= tileBit(static_cast<int>(tile));
            ++available[static_cast<std::size_t>(letter)];
        }
    }
    texts_.reserve(dictionary.size() / 16);
    for (const std::string& entry : dictionary) {
        if (entry.size() < 2) {
            continue;
        }
        std::array<int, kLetters> counts{};
        bool spells = true;
        for (const char c : entry) {
            const int letter = letterIndex(c);
            // The count is raised before the comparison: with one E on the board, "eel" fails at
            // its second e, when 2 exceeds 1. A negative letter stops the test before it is used
            // as an index.
            if (letter < 0 || ++counts[static_cast<std::size_t>(letter)] >
                                  available[static_cast<std::size_t>(letter)]) {
                spells = false;
                break;
            }
        }
        if (spells) {
            texts_.push_back(lowerCase(entry));
        }
    }
    std::map<std::array<std::uint8_t, kLetters>, int> spellingByCounts;
    std::vector<bool> again(texts_.size());
    {
        // The set views the strings in texts_, so repeats are only marked here and the strings are
        // moved once the set is gone. Entries differing only in case are repeats by now, and the
        // first one stays.
        std::unordered_set<std::string_view> seen(2 * texts_.size());
        for (std::size_t i = 0; i < texts_.size(); ++i) {
            again[i] = !seen.insert(texts_[i]).second;
        }
    }
    std::vector<std::string> unique;
    unique.reserve(texts_.size());
    for (std::size_t i = 0; i < texts_.size(); ++i) {
        if (!again[i]) {
            unique.push_back(std::move(texts_[i]));
        }
    }
    texts_ = std::move(unique);  // they no longer move: the index points into them
    byText_.reserve(2 * texts_.size());
    for (int word = 0; word < size(); ++word) {
        byText_.emplace(texts_[index(word)], word);
        std::array<std::uint8_t, kLetters> counts{};
        for (const char c : texts_[index(word)]) {
            ++counts[static_cast<std::size_t>(c - 'a')];
        }
        // Anagrams have equal counts and share one spelling: "eat", "tea" and "ate" give one entry
        // with three words. The number offered is the place the push_back below fills.
        auto [at, added] = spellingByCounts.emplace(counts, static_cast<int>(spellings_.size()));
        if (added) {
            Spelling spelling;
            spelling.length = static_cast<std::uint8_t>(texts_[index(word)].size());
            for (int letter = 0; letter < kLetters; ++letter) {
                if (counts[static_cast<std::size_t>(letter)] > 0) {
                    spelling.letters[spelling.size++] = {static_cast<std::uint8_t>(letter),
                                                         counts[static_cast<std::size_t>(letter)]};
                    spelling.letterSet |= std::uint32_t{1} << letter;
                }
            }
            spellings_.push_back(std::move(spelling));
        }
        spellings_[static_cast<std::size_t>(at->second)].words.push_back(word);
        spellingOf_.push_back(at->second);
    }
    sortSpellingsLongestFirst();
    refuses_.resize(texts_.size());
    for (int word = 0; word < size(); ++word) {
        // A word refuses itself and the board words among its proper prefixes: "teas" lists
        // itself, then "tea" if the board has it. The last letter is cut so that the word is not
        // listed twice.
        refuses_[index(word)].push_back(word);
        const std::string_view text = texts_[index(word)];
        addPrefixes(text.substr(0, text.size() - 1), refuses_[index(word)]);
    }
    // A played word counts even if this board cannot spell it, since its prefixes may be board
    // words. Two played words sharing a prefix list it twice, which the counts in Refusals allow
    // for.
    for (const std::string& word : played) {
        addPrefixes(lowerCase(word), refusedAtStart_);
    }
}

void BoardWords::sortSpellingsLongestFirst() {
    std::vector<int> order(spellings_.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<int>(i);
    }
    // Stable, so spellings of equal length stay in the order their first words have in the
    // dictionary.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return spellings_[static_cast<std::size_t>(a)].length >
               spellings_[static_cast<std::size_t>(b)].length;
    });
    std::vector<Spelling> sorted;
    std::vector<int> placeOf(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        // The inverse of order: if old spelling 2 comes first, placeOf[2] is 0. It renumbers
        // spellingOf_ below, which still holds the old places.
        placeOf[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
        sorted.push_back(std::move(spellings_[static_cast<std::size_t>(order[i])]));
    }
    spellings_ = std::move(sorted);
    for (int& spelling : spellingOf_) {
        spelling = placeOf[static_cast<std::size_t>(spelling)];
    }
    for (std::size_t place = 0; place < spellings_.size(); ++place) {
        const Spelling& spelling = spellings_[place];
        for (std::size_t i = 0; i < spelling.size; ++i) {
            auto& lists = withLetter_[spelling.letters[i].letter];
            if (lists.size() < spelling.letters[i].count) {
                lists.resize(spelling.letters[i].count);
            }
            // List k of a letter holds the spellings with at least k + 1 of it, so one with two
            // e's enters lists 0 and 1. Places are added in rising order, which keeps each list
            // longest first.
            for (std::size_t k = 0; k < spelling.letters[i].count; ++k) {
                lists[k].push_back(static_cast<int>(place));
            }
        }
    }
}

// Adds the board's words among text (lower case) and its prefixes.
void BoardWords::addPrefixes(std::string_view text, std::vector<int>& into) const {
    // Runs from the longest prefix down to two letters, the shortest a board word can have;
    // shorter text adds nothing.
    for (std::size_t length = text.size(); length >= 2; --length) {
        const auto at = byText_.find(text.substr(0, length));
        if (at != byText_.end()) {
            into.push_back(at->second);
        }
    }
}

int BoardWords::find(std::string_view text) const {
    const std::string lower = lowerCase(text);
    const auto at = byText_.find(lower);
    return at == byText_.end() ? -1 : at->second;
}

Refusals::Refusals(const BoardWords& words)
    : counts_(static_cast<std::size_t>(words.size())), keys_(counts_.size()) {
    for (std::size_t word = 0; word < keys_.size(); ++word) {
        // Keys depend on the word's number alone, so a Refusals built afresh for the same board
        // agrees with hashes already stored in a table.
        keys_[word] = mix(word);
    }
    refuse(words.refusedAtStart());
}

void Refusals::refuse(std::span<const int> words) {
    for (const int word : words) {
        const auto k = static_cast<std::size_t>(word);
        // The hash changes only when a count leaves zero, so it depends on which words are
        // refused, not on the order or how often.
        if (counts_[k]++ == 0) {
            hash_ ^= keys_[k];
        }
    }
}

// Undoes one earlier refuse() of the same list; without that, a count would drop below zero. If
// "teas" and "team" both refused "tea", taking one back lowers its count from 2 to 1 and it stays
// refused.
void Refusals::allow(std::span<const int> words) {
    for (const int word : words) {
        const auto k = static_cast<std::size_t>(word);
        if (--counts_[k] == 0) {
            hash_ ^= keys_[k];
        }
    }
}

}  // namespace vellicor::engine
