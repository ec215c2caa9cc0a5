/*
 * Checks the typed letters and the digits or role codes, and builds boards from them. Letters are
 * checked before the second text, and in each text a bad character is reported before a wrong
 * count, so *error gets one sentence about the first problem found and is left alone on success.
 * Both single-board parsers get their capitals from parseLetters; parseTypedBoards chooses between
 * them and runs the owners parser once per state.
 */
#include "typed_board.h"

#include <cstdio>
#include <string_view>

namespace vellicor {

namespace {

// How a character is named in a message: itself when printable, else its code point.
std::string nameOf(char32_t c) {
    // isPrintable takes one 16-bit unit, so a code point from 0x10000 up skips the test and is
    // quoted as itself; the cast would cut U+1F600 down to U+F600.
    if (c < 0x10000 && !isPrintable(static_cast<char16_t>(c))) {
        char text[16];
        std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
        return text;
    }
    return "'" + utf8Of(std::u32string_view(&c, 1)) + "'";
}

// "--board takes 25 letters, one per tile row by row; 'ABC' has 3." and its kin.
std::string countSentence(std::string_view start, const std::string& given, std::size_t count) {
    return std::string(start) + "; '" + given + "' has " + std::to_string(count) + ".";
}

// The capitals of --board, or nothing and a sentence in *error.
std::optional<std::string> parseLetters(const ArgumentText& letters, std::string* error) {
    // Counted by code points, so that a character outside the basic plane is one position.
    const std::u32string letterChars = codePointsOf(letters);
    std::string capitals;
    for (std::size_t i = 0; i < letterChars.size(); ++i) {
        const char32_t c = letterChars[i];
        const bool lower = c >= U'a' && c <= U'z';
        if (!lower && !(c >= U'A' && c <= U'Z')) {
            *error = "--board: character " + std::to_string(i + 1) + ", " + nameOf(c) +
                     ", is not a letter A-Z.";
            return std::nullopt;
        }
        // Unsigned arithmetic on the code point: 'q' is 0x71 - 0x61 + 0x41 = 0x51, 'Q'.
        capitals += static_cast<char>(lower ? c - U'a' + U'A' : c);
    }
    // Checked after the loop, so that a stray character is named by its position even when the
    // count is wrong too. Past this point capitals holds exactly kTiles letters.
    if (letterChars.size() != kTiles) {
        *error = countSentence(
            "--board takes " + std::to_string(kTiles) + " letters, one per tile row by row",
            shortenedArgument(letters), letterChars.size());
        return std::nullopt;
    }
    return capitals;
}

}  // namespace

std::optional<reading::Board> parseTypedBoard(const ArgumentText& letters,
                                              const ArgumentText& values, std::string* error) {
    const std::optional<std::string> capitals = parseLetters(letters, error);
    if (!capitals)
        return std::nullopt;
    const std::u32string valueChars = codePointsOf(values);
    std::array<int, kTiles> classes{};
    for (std::size_t i = 0; i < valueChars.size(); ++i) {
        const char32_t c = valueChars[i];
        if (c < U'0' || c > U'2') {
            *error = "--values: character " + std::to_string(i + 1) + ", " + nameOf(c) +
                     ", is not a value class 0, 1 or 2.";
            return std::nullopt;
        }
        // Digits past the last tile are still checked but not stored, as classes has no room for
        // them; the count check below then refuses the text.
        if (i < kTiles)
            classes[i] = static_cast<int>(c - U'0');
    }
    if (valueChars.size() != kTiles) {
        *error = countSentence(
            "--values takes " + std::to_string(kTiles) + " digits 0-2, one per tile row by row",
            shortenedArgument(values), valueChars.size());
        return std::nullopt;
    }
    return typedBoard(*capitals, classes);
}

std::optional<reading::Board> parseTypedBoardWithOwners(const ArgumentText& letters,
                                                        const ArgumentText& owners,
                                                        std::string* error) {
    const std::optional<std::string> capitals = parseLetters(letters, error);
    if (!capitals)
        return std::nullopt;
    const std::u32string codes = codePointsOf(owners);
    std::string text;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const char32_t c = codes[i];
        // The range test must come first: the cast keeps only the low byte, so U+0167 would pass
        // as 'g' (0x67).
        if (c >= 0x80 ||
            std::string_view("gGbBrR").find(static_cast<char>(c)) == std::string_view::npos) {
            *error = "--owners: character " + std::to_string(i + 1) + ", " + nameOf(c) +
                     ", is not a role code g, b or r.";
            return std::nullopt;
        }
        text += static_cast<char>(c);
    }
    // Each character is a known code by now, so a refusal here is reported as a wrong count.
    const std::optional<Position> position = parseRoleCodes(text);
    if (!position) {
        // The whole state, not shortened: a state of another length is at most a few codes off.
        *error = countSentence("--owners takes " + std::to_string(kTiles) +
                                   " role codes g, b or r, one per tile row by row",
                               utf8Of(owners), codes.size());
        return std::nullopt;
    }
    return typedBoard(*capitals, *position);
}

std::optional<std::vector<reading::Board>> parseTypedBoards(
    const ArgumentText& letters, const std::optional<ArgumentText>& values,
    const std::optional<ArgumentText>& owners, std::string* error) {
    // Values win when both are given. With neither, an empty text goes in, and good letters then
    // lead to the sentence that it has 0 digits.
    if (values || !owners) {
        auto board = parseTypedBoard(letters, values.value_or(ArgumentText()), error);
        if (!board)
            return std::nullopt;
        return std::vector<reading::Board>{*std::move(board)};
    }
    // Starts with one empty state, so a text without commas is one state. A trailing comma adds an
    // empty state, which is parsed like the others, not skipped.
    std::vector<ArgumentText> states{{}};
    for (const char16_t c : *owners) {
        if (c == u',')
            states.emplace_back();
        else
            states.back() += c;
    }
    std::vector<reading::Board> boards;
    for (std::size_t s = 0; s < states.size(); ++s) {
        auto board = parseTypedBoardWithOwners(letters, states[s], error);
        if (!board) {
            // The first bad state ends the whole parse, and the boards made before it are dropped.
            // Its number counts from 1 and is given only when there are several, as in "state 2 of
            // 3 --owners: ...".
            if (states.size() > 1)
                *error = "state " + std::to_string(s + 1) + " of " + std::to_string(states.size()) +
                         " " + *error;
            return std::nullopt;
        }
        boards.push_back(*std::move(board));
    }
    return boards;
}

}  // namespace vellicor
