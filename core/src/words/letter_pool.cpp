#include "vellicor/words/letter_pool.h"

#include <algorithm>
#include <bit>

#include "vellicor/values/utf8.h"

namespace vellicor {

LetterPool::LetterPool(std::string_view letters, std::string_view valueClasses) {
    // The class of a letter sits at the letter's own position, counted in characters, so a
    // letter written in several bytes still pairs with its own digit.
    std::size_t position = 0;
    for (const char ch : letters) {
        // Only ASCII capitals are lower-cased, as a word record's text is.
        const auto c = static_cast<unsigned char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
        const std::size_t units = utf8::utf16UnitsLedBy(c);
        if (units == 0) {
            continue;  // the rest of a character already counted
        }
        const std::size_t p = position;
        position += units;
        if (c < 'a' || c > 'z') {
            continue;  // no tile carries it: it can spell nothing
        }
        const auto k = static_cast<std::size_t>(c - 'a');
        ++letterCounts_[k];
        const char digit = p < valueClasses.size() ? valueClasses[p] : '0';
        if (digit == '1') {
            ++worth_[k][1];
        } else if (digit == '2') {
            ++worth_[k][2];
        }
    }
    std::uint32_t doubled = 0;
    for (std::size_t k = 0; k < letterCounts_.size(); ++k) {
        if (letterCounts_[k] > 0) {
            poolMask_ |= 1u << k;
        }
        if (letterCounts_[k] >= 2) {
            doubled |= 1u << k;
        }
        // What the first and the second use of the letter add: worth(n) - worth(n - 1).
        const std::int32_t first = worthOf(k, 1);
        const std::int32_t second = worthOf(k, 2) - first;
        const std::uint64_t firstBit = std::uint64_t{1} << k;
        const std::uint64_t secondBit = firstBit << 32;
        keyScore_.worthOne_ |= (first >= 1 ? firstBit : 0) | (second >= 1 ? secondBit : 0);
        keyScore_.worthTwo_ |= (first == 2 ? firstBit : 0) | (second == 2 ? secondBit : 0);
    }
    keyScore_.poolKey_ = (std::uint64_t{doubled} << 32) | poolMask_;
}

std::int32_t LetterPool::worthOf(std::size_t k, std::int32_t n) const {
    const auto& classes = worth_[k];
    const std::int32_t taken = std::min(n, classes[2]);
    return 2 * taken + std::min(n - taken, classes[1]);
}

std::int32_t LetterPool::scoreOf(const WordRecord& record) const {
    if (!record.isUsable()) {
        return -1;  // it holds a character that no tile carries
    }
    std::int32_t score = 0;
    for (std::int32_t k = 0; k < kLetters && score != -1; ++k) {
        const std::int32_t n = record.letterCount(k);
        const auto& classes = worth_[static_cast<std::size_t>(k)];
        if (letterCounts_[static_cast<std::size_t>(k)] < n) {
            score = -1;
            break;
        }
        if (n == 0) {
            continue;
        }
        std::int32_t rest = n;
        if (classes[2] > 0) {
            const std::int32_t taken = std::min(rest, classes[2]);
            score += 2 * taken;
            rest -= taken;
        }
        if (rest > 0 && classes[1] > 0) {
            score += std::min(rest, classes[1]);
        }
    }
    return score;
}

std::int32_t LetterPool::scoreByMask(const WordRecord& record) const {
    if ((record.flags_ & WordRecord::kWide) != 0 || !record.isUsable()) {
        // Counts outside 0..255 (negative ones among them) take the full walk, where they can
        // change the score of later letters.
        return scoreOf(record);
    }
    // Counts 0..255: letters a word lacks add nothing, and the score cannot fall to -1 but by a
    // shortfall, so visiting only the letters it holds gives the same result.
    std::int32_t score = 0;
    for (std::uint32_t rest = record.narrowLetters(); rest != 0; rest &= rest - 1) {
        const auto k = static_cast<std::size_t>(std::countr_zero(rest));
        const std::int32_t n = record.counts_[k];
        if (letterCounts_[k] < n) {
            return -1;
        }
        score += worthOf(k, n);
    }
    return score;
}

}  // namespace vellicor
