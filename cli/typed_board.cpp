/*
 * Turns the letters, value digits and owner codes typed on the command line into boards for the
 * session. Input is split into code points and checked one at a time before its length is checked,
 * so a wrong character is reported ahead of a wrong count. Letters are parsed first on each path,
 * so their error hides one in the values or owners. Failures return nullopt with a sentence in
 * *error, which stays untouched on success and must not be null.
 */
#include "typed_board.h"

#include <QList>
#include <QStringList>
#include <string>
#include <string_view>

#include "vellicor/platform/device_options.h"

namespace vellicor {

namespace {

// How a character is named in a message: itself when printable, else its code point.
QString nameOf(char32_t c) {
    const QString text = QString::fromUcs4(&c, 1);
    // A character outside the basic plane takes two UTF-16 units, so its first unit alone would be
    // half a surrogate pair; such a character is shown as itself.
    if (text.size() == 1 && !text.at(0).isPrint()) {
        // At least four hex digits, padded with zeros: a tab (9) becomes U+0009.
        return QStringLiteral("U+%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
    }
    return QStringLiteral("'%1'").arg(text);
}

// The capitals of --board, or nothing and a sentence in *error.
std::optional<std::string> parseLetters(const QString& letters, QString* error) {
    // Counted by code points, so that a character outside the basic plane is one position.
    const QList<uint> letterChars = letters.toUcs4();
    std::string capitals;
    for (qsizetype i = 0; i < letterChars.size(); ++i) {
        const auto c = static_cast<char32_t>(letterChars[i]);
        const bool lower = c >= U'a' && c <= U'z';
        if (!lower && !(c >= U'A' && c <= U'Z')) {
            *error = QStringLiteral("--board: character %1, %2, is not a letter A-Z.")
                         .arg(i + 1)
                         .arg(nameOf(c));
            return std::nullopt;
        }
        // Lower case is shifted to upper by its distance from 'a': 'c' is 2 past it and gives 'C'.
        capitals += static_cast<char>(lower ? c - U'a' + U'A' : c);
    }
    // Reached only when each character is a letter: "AB3" fails above on character 3, not here on
    // its length.
    if (letterChars.size() != kTiles) {
        *error = QStringLiteral("--board takes %1 letters, one per tile row by row; '%2' has %3.")
                     .arg(kTiles)
                     .arg(shortenedArgument(letters))
                     .arg(letterChars.size());
        return std::nullopt;
    }
    return capitals;
}

}  // namespace

std::optional<reading::Board> parseTypedBoard(const QString& letters, const QString& values,
                                              QString* error) {
    const std::optional<std::string> capitals = parseLetters(letters, error);
    if (!capitals)
        return std::nullopt;
    const QList<uint> valueChars = values.toUcs4();
    std::array<int, kTiles> classes{};
    for (qsizetype i = 0; i < valueChars.size(); ++i) {
        const auto c = static_cast<char32_t>(valueChars[i]);
        if (c < U'0' || c > U'2') {
            *error = QStringLiteral("--values: character %1, %2, is not a value class 0, 1 or 2.")
                         .arg(i + 1)
                         .arg(nameOf(c));
            return std::nullopt;
        }
        // Digits past the last tile are still checked but not stored, which keeps the write inside
        // the array until the count below rejects them.
        if (i < kTiles)
            classes[static_cast<std::size_t>(i)] = static_cast<int>(c - U'0');
    }
    if (valueChars.size() != kTiles) {
        *error =
            QStringLiteral("--values takes %1 digits 0-2, one per tile row by row; '%2' has %3.")
                .arg(kTiles)
                .arg(shortenedArgument(values))
                .arg(valueChars.size());
        return std::nullopt;
    }
    return typedBoard(*capitals, classes);
}

std::optional<reading::Board> parseTypedBoardWithOwners(const QString& letters,
                                                        const QString& owners, QString* error) {
    const std::optional<std::string> capitals = parseLetters(letters, error);
    if (!capitals)
        return std::nullopt;
    const QList<uint> codes = owners.toUcs4();
    std::string text;
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const auto c = static_cast<char32_t>(codes[i]);
        // The range test must come before the cast, which keeps only the low byte: U+0162 would
        // become 0x62, 'b', and pass as a role code.
        if (c >= 0x80 ||
            std::string_view("gGbBrR").find(static_cast<char>(c)) == std::string_view::npos) {
            *error = QStringLiteral("--owners: character %1, %2, is not a role code g, b or r.")
                         .arg(i + 1)
                         .arg(nameOf(c));
            return std::nullopt;
        }
        text += static_cast<char>(c);
    }
    const std::optional<Position> position = parseRoleCodes(text);
    if (!position) {
        *error = QStringLiteral(
                     "--owners takes %1 role codes g, b or r, one per tile row by row; '%2' has "
                     "%3.")
                     .arg(kTiles)
                     .arg(owners)
                     .arg(codes.size());
        return std::nullopt;
    }
    return typedBoard(*capitals, *position);
}

std::optional<std::vector<reading::Board>> parseTypedBoards(const QString& letters,
                                                            const std::optional<QString>& values,
                                                            const std::optional<QString>& owners,
                                                            QString* error) {
    // Values win when both are given, and the owners are then ignored. With neither, the digits
    // are empty and the message asks for --values.
    if (values || !owners) {
        auto board = parseTypedBoard(letters, values.value_or(QString()), error);
        if (!board)
            return std::nullopt;
        return std::vector<reading::Board>{*std::move(board)};
    }
    std::vector<reading::Board> boards;
    // Empty parts are kept, so a trailing comma adds one more, empty state.
    const QStringList states = owners->split(QLatin1Char(','));
    for (qsizetype s = 0; s < states.size(); ++s) {
        auto board = parseTypedBoardWithOwners(letters, states[s], error);
        if (!board) {
            // The state number is put before the message only when there are several, as in "state
            // 2 of 3 --owners: character 4, ...". One bad state discards the boards already made.
            if (states.size() > 1)
                *error =
                    QStringLiteral("state %1 of %2 %3").arg(s + 1).arg(states.size()).arg(*error);
            return std::nullopt;
        }
        boards.push_back(*std::move(board));
    }
    return boards;
}

}  // namespace vellicor
