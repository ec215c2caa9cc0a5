// WordRecord: one dictionary word, its lower-case text, its 26 letter counts and the score that the
// latest search gave it. Records are shared by reference (the dictionary owns them; results and
// played words point at them) and told apart by identity, never by text. Not thread-safe.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vellicor {

class LetterPool;

namespace detail {
// Adds one occurrence to a letter count; false, leaving the count, when it would pass the 32-bit
// field: a wrapped count is small or negative, and a board could then spell a word it cannot.
inline bool countOneMore(std::int32_t& count) {
    if (count == std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    ++count;
    return true;
}
}  // namespace detail

class WordRecord {
  public:
    static constexpr int kLetters = 26;
    // Bits of letterMask() and searchKey() beyond the 26 letters.
    // Some letter occurs three times or more: the key alone does not tell its count.
    static constexpr std::uint32_t kTripleLetterBit = 1u << 30;
    // The text holds a character outside 'a'..'z', so no board spells it.
    static constexpr std::uint32_t kUnusableBit = 1u << 31;

    WordRecord() = default;
    // Lower-cases text and counts its letters 'a'..'z'. A character outside
    // 'a'..'z' after lower-casing makes the word unusable: it is never spelled from a board.
    // Only ASCII capitals are lower-cased; other characters stay in the text as they are.
    explicit WordRecord(std::string_view text);

    WordRecord(const WordRecord& other);
    WordRecord& operator=(const WordRecord& other);
    WordRecord(WordRecord&& other) noexcept;
    WordRecord& operator=(WordRecord&& other) noexcept;
    ~WordRecord();

    // Count of letter index (0 = 'a'); 0 for an index outside 0..25.
    [[nodiscard]] std::int32_t letterCount(std::int32_t index) const {
        if (index < 0 || index >= kLetters) {
            return 0;
        }
        const auto k = static_cast<std::size_t>(index);
        return (flags_ & kWide) ? (*wide())[k] : counts_[k];
    }

    [[nodiscard]] const std::string& word() const { return word_; }
    // Replaces the text only; the counts (and whether the word is usable) stay those of the
    // earlier text.
    void setWord(std::string text) { word_ = std::move(text); }

    [[nodiscard]] std::int32_t score() const { return score_; }
    void setScore(std::int32_t value) { score_ = value; }

    // True when this record holds every letter of other at least as often.
    [[nodiscard]] bool contains(const WordRecord& other) const;

    // False when the text held a character outside 'a'..'z' (after lower-casing).
    [[nodiscard]] bool isUsable() const { return (flags_ & kUnusable) == 0; }

    // Bit k set when letter k occurs; bit 31 set for an unusable word, which no board can supply.
    [[nodiscard]] std::uint32_t letterMask() const {
        return static_cast<std::uint32_t>(searchKey()) & ~kTripleLetterBit;
    }
    // letterMask() and kTripleLetterBit in the low half; in the high half, bit k set when letter k
    // occurs twice or more. A pool whose LetterPool::poolKey() lacks one of the letter bits (or
    // bit 31) cannot spell the word; without kTripleLetterBit the key tells every count, so it
    // alone gives the score.
    [[nodiscard]] std::uint64_t searchKey() const;

    // The archive, a sequence of two CBOR data items: a map of "word" (text string) and
    // "wertigkeit" (integer), then an array of the 26 counts as integers.
    [[nodiscard]] std::vector<std::uint8_t> encode() const;
    // decode: the record restored as stored (text, score and counts; nothing is derived
    // from the text but whether it is usable), or no record and a sentence in *error when the
    // bytes are not exactly one whole, well-formed archive.
    static std::optional<WordRecord> decode(std::span<const std::uint8_t> archive,
                                            std::string* error = nullptr);

  private:
    friend class LetterPool;
    friend class Dictionary;
    // The same for a dictionary load, which also gets the record's searchKey(), which the
    // counting pass works out at no extra cost.
    WordRecord(std::string_view text, std::uint64_t& searchKey);
    // Lower-cases word_ and counts it; the searchKey().
    std::uint64_t countText();

    using WideCounts = std::array<std::int32_t, kLetters>;
    static constexpr std::uint8_t kUnusable = 1;
    static constexpr std::uint8_t kWide = 2;

    // Stores counts (in bytes when they allow it).
    void setCounts(const WideCounts& counts);
    [[nodiscard]] WideCounts* wide() const;
    // The letters of a record whose counts live in bytes.
    [[nodiscard]] std::uint32_t narrowLetters() const;
    void releaseWide();

    // A record is 64 bytes: a dictionary holds hundreds of thousands. The counts live in bytes;
    // a record whose counts do not all fit 0..255 (a line of 256 equal letters, or an archive)
    // keeps all 26 on the heap, its pointer stored in the first bytes of counts_ (kWide).
    std::string word_;
    alignas(8) std::array<std::uint8_t, kLetters> counts_{};
    std::uint8_t flags_ = 0;
    std::int32_t score_ = 0;
};

}  // namespace vellicor
