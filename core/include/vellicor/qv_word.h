// QVWord: one dictionary word, its lower-case text, its 26 letter counts and the score that the
// latest search gave it. Records are shared by reference (the dictionary owns them; results and
// played words point at them) and told apart by identity, never by text. Not thread-safe.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vellicor {

class QVWord {
public:
    static constexpr int kLetters = 26;

    QVWord() = default;
    // initWithWord: lower-cases text and counts its letters 'a'..'z'. A character outside
    // 'a'..'z' after lower-casing makes the word unusable: it is never spelled from a board.
    explicit QVWord(std::string_view text);

    // Count of letter index (0 = 'a'); 0 for an index outside 0..25.
    [[nodiscard]] std::int32_t getBuchstabeAtPosition(std::int32_t index) const;

    [[nodiscard]] const std::string& getWord() const { return word_; }
    [[nodiscard]] const std::string& word() const { return word_; }
    // Replaces the text only; the counts stay those of the earlier text.
    void setWord(std::string text) { word_ = std::move(text); }

    [[nodiscard]] std::int32_t getWertigkeit() const { return w_; }
    void setWertigkeit(std::int32_t value) { w_ = value; }
    [[nodiscard]] std::int32_t w() const { return w_; }
    void setW(std::int32_t value) { w_ = value; }

    // True when this record holds every letter of other at least as often.
    [[nodiscard]] bool checkIfEnthaelt(const QVWord& other) const;

    // False when the text held a character outside 'a'..'z' (after lower-casing).
    [[nodiscard]] bool isUsable() const { return usable_; }

    // Bit k set when letter k occurs; bit 31 set for an unusable word, which no board can supply.
    [[nodiscard]] std::uint32_t letterMask() const;

    // The archive: "word" (text), "wertigkeit" (int), then the 26 counts, unkeyed, in that order.
    [[nodiscard]] std::vector<std::uint8_t> encodeWithCoder() const;
    // initWithCoder: the record restored as stored (nothing recomputed), or no record and a
    // sentence in *error when the bytes are not a whole, well-formed archive.
    static std::optional<QVWord> initWithCoder(std::span<const std::uint8_t> archive,
                                               std::string* error = nullptr);

protected:
    std::array<std::int32_t, kLetters> buchstabe_{};
    std::int32_t w_ = 0;
    std::string word_;
    bool usable_ = true;
};

}  // namespace vellicor
