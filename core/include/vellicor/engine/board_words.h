// The words one board can spell, as the engine sees them: grouped by the letters they use (words
// with the same letters take the same tiles), each with the words that playing it refuses (itself
// and its prefixes), and the refusals that a game's played words already make. Immutable once
// made, so every search thread may read one BoardWords at once.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vellicor/values/position.h"

namespace vellicor::engine {

inline constexpr int kLetters = 26;

// The letters of a word and how often it uses each: "tact" is a 2, c 1, t 2 (a-z order).
struct Spelling {
    struct Letter {
        std::uint8_t letter;
        std::uint8_t count;
    };
    std::array<Letter, kLetters> letters{};
    std::uint8_t size = 0;
    std::uint8_t length = 0;      // letters in all
    std::uint32_t letterSet = 0;  // bit l: the word uses letter l
    std::vector<int> words;       // the words spelled so, in dictionary order
};

class BoardWords {
  public:
    // letters: 25 tiles in board order (either case; anything else spells nothing). dictionary:
    // every word of the game (either case); those the board can spell are kept, in this order,
    // each text once. played: the words of the game so far, which refuse themselves and their
    // prefixes.
    BoardWords(std::string_view letters, std::span<const std::string> dictionary,
               std::span<const std::string> played = {});

    [[nodiscard]] const std::string& letters() const { return letters_; }  // 25, lower case
    [[nodiscard]] int size() const { return static_cast<int>(texts_.size()); }
    [[nodiscard]] const std::string& text(int word) const { return texts_[index(word)]; }
    // The word of that text, or -1 when the board cannot spell it (either case).
    [[nodiscard]] int find(std::string_view text) const;
    [[nodiscard]] int spellingOf(int word) const { return spellingOf_[index(word)]; }
    // Longest first: a search that wants only the most valuable words can stop early.
    [[nodiscard]] const std::vector<Spelling>& spellings() const { return spellings_; }
    // The spellings (places in spellings(), longest first) that use letter at least count times
    // (count from 1): a word that must take given tiles is looked for among the fewest.
    [[nodiscard]] std::span<const int> spellingsWith(int letter, int count) const {
        const auto& lists = withLetter_[static_cast<std::size_t>(letter)];
        return count >= 1 && static_cast<std::size_t>(count) <= lists.size()
                   ? std::span<const int>(lists[static_cast<std::size_t>(count - 1)])
                   : std::span<const int>();
    }
    // What playing word refuses: word itself first, then its prefixes that the board spells.
    [[nodiscard]] std::span<const int> refusedBy(int word) const { return refuses_[index(word)]; }
    // The words that the played words refuse.
    [[nodiscard]] std::span<const int> refusedAtStart() const { return refusedAtStart_; }
    // The tiles carrying letter (0 = 'a').
    [[nodiscard]] TileMask tilesOf(int letter) const {
        return letterTiles_[static_cast<std::size_t>(letter)];
    }

  private:
    static std::size_t index(int word) { return static_cast<std::size_t>(word); }
    void addPrefixes(std::string_view text, std::vector<int>& into) const;
    void sortSpellingsLongestFirst();

    std::string letters_;
    std::array<TileMask, kLetters> letterTiles_{};
    std::vector<std::string> texts_;
    std::unordered_map<std::string_view, int> byText_;
    std::vector<int> spellingOf_;
    std::vector<Spelling> spellings_;
    std::array<std::vector<std::vector<int>>, kLetters> withLetter_;
    std::vector<std::vector<int>> refuses_;
    std::vector<int> refusedAtStart_;
};

// Which words of one BoardWords are refused along one line of play: a count per word, so that a
// move can be taken back exactly, and a hash of the refused set for the transposition tables.
// One line, one thread.
class Refusals {
  public:
    explicit Refusals(const BoardWords& words);

    [[nodiscard]] bool refused(int word) const {
        return counts_[static_cast<std::size_t>(word)] != 0;
    }
    [[nodiscard]] std::uint64_t hash() const { return hash_; }
    void refuse(std::span<const int> words);
    void allow(std::span<const int> words);  // undoes refuse of the same words

  private:
    std::vector<std::uint16_t> counts_;
    std::vector<std::uint64_t> keys_;
    std::uint64_t hash_ = 0;
};

}  // namespace vellicor::engine
