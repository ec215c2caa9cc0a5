// LetterPool: the board's letter pool. For each letter it counts the tiles carrying it and how
// many of those have value class 1 and 2, and scores a word by the most valuable tiles first.
// Made afresh per search; testing a word changes neither the pool nor the word.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "vellicor/words/word_record.h"

namespace vellicor {

class LetterPool {
  public:
    static constexpr int kLetters = WordRecord::kLetters;
    static constexpr std::uint32_t kTripleLetterBit = WordRecord::kTripleLetterBit;

    // letters in board order, one class digit per letter at the same
    // position ('1' and '2' count; anything else, or no digit, is class 0). A letter outside
    // 'a'..'z' after lower-casing gives the pool nothing; positions count UTF-16 code units.
    LetterPool(std::string_view letters, std::string_view valueClasses);

    // -1 when record cannot be spelled from the pool, else the worth of the tiles it would take.
    [[nodiscard]] std::int32_t scoreOf(const WordRecord& record) const;
    // The same result as scoreOf, walking only the letters that record holds rather than
    // all 26.
    [[nodiscard]] std::int32_t scoreByMask(const WordRecord& record) const;
    // The same result as scoreOf for the record whose WordRecord::searchKey() is key, from the
    // key alone, when key lacks WordRecord::kTripleLetterBit (so no letter occurs more than twice).
    // A plain value, so that a search keeps it in registers.
    class KeyScore {
      public:
        [[nodiscard]] std::int32_t operator()(std::uint64_t key) const {
            if ((key & ~(poolKey_ | kTripleLetterBit)) != 0) {
                return -1;  // a letter (or a second one) that the pool lacks, or unusable
            }
            // Each letter is used once or twice, and every use is worth 0, 1 or 2.
            return popcount(key & worthOne_) + popcount(key & worthTwo_);
        }

      private:
        friend class LetterPool;
        // Inline, and no library call: x86-64's baseline instruction set has no popcount.
        static std::int32_t popcount(std::uint64_t x) {
            x -= (x >> 1) & 0x5555555555555555ull;
            x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
            x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
            return static_cast<std::int32_t>((x * 0x0101010101010101ull) >> 56);
        }

        std::uint64_t poolKey_ = 0;
        // Key bits whose tile is worth at least 1, and exactly 2: a letter's first use in the
        // low half, its second use in the high half.
        std::uint64_t worthOne_ = 0;
        std::uint64_t worthTwo_ = 0;
    };
    [[nodiscard]] KeyScore keyScore() const { return keyScore_; }

    // Bit k set when the pool holds letter k; a word whose mask has a bit outside it scores -1.
    [[nodiscard]] std::uint32_t poolMask() const { return poolMask_; }
    // poolMask() in the low half, the letters the pool holds twice or more in the high half; a
    // word whose WordRecord::searchKey() has a bit outside it (kTripleLetterBit aside) scores -1.
    [[nodiscard]] std::uint64_t poolKey() const { return keyScore_.poolKey_; }

  private:
    // The worth of n tiles of letter k, the most valuable first.
    [[nodiscard]] std::int32_t worthOf(std::size_t k, std::int32_t n) const;

    std::array<std::array<std::int32_t, 3>, kLetters> worth_{};
    std::array<std::int32_t, kLetters> letterCounts_{};  // the pool's own table
    std::uint32_t poolMask_ = 0;
    KeyScore keyScore_;
};

}  // namespace vellicor
