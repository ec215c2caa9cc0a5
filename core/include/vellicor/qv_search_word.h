// QVSearchWord: the board's letter pool. For each letter it counts the tiles carrying it and how
// many of those have value class 1 and 2, and scores a word by the most valuable tiles first.
// Made afresh per search; testing a word changes neither the pool nor the word.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "vellicor/qv_word.h"

namespace vellicor {

class QVSearchWord : public QVWord {
public:
    // initWithBuchstaben:andWerte: letters in board order, one class digit per letter at the same
    // position ('1' and '2' count; anything else is class 0).
    QVSearchWord(std::string_view buchstaben, std::string_view werte);

    // -1 when record cannot be spelled from the pool, else the worth of the tiles it would take.
    [[nodiscard]] std::int32_t testAnagramm(const QVWord& record) const;

    // Bit k set when the pool holds letter k; a word whose mask has a bit outside it scores -1.
    [[nodiscard]] std::uint32_t poolMask() const { return poolMask_; }

private:
    std::array<std::array<std::int32_t, 3>, kLetters> werte_{};
    std::array<std::int32_t, kLetters> buchstabe_{};  // the pool's own table
    std::uint32_t poolMask_ = 0;
};

}  // namespace vellicor
