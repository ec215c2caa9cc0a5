// Command-line arguments as text, read the way both programs have always read them: the system's
// bytes decoded as UTF-8, each byte that is not part of a valid sequence one U+FFFD, and held as
// UTF-16, so that the lengths and cuts in the messages count as users have always seen them. With
// the few character classes the messages need. Plain functions; safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace vellicor {

using ArgumentText = std::u16string;

ArgumentText decodeArgument(std::string_view bytes);

// UTF-8 for printing; half of a surrogate pair (an argument cut in two) is written as '?'.
std::string utf8Of(std::u16string_view text);
std::string utf8Of(std::u32string_view codePoints);

// The code points of text; half of a surrogate pair stands for U+FFFD.
std::u32string codePointsOf(std::u16string_view text);

// White space as the options have always been trimmed of: the ASCII spaces and the Unicode
// separators (U+00A0, U+2028, U+3000 and the like).
bool isSpaceCharacter(char32_t c);

// False for the characters a message names by their code point rather than shows: controls,
// format characters, private use, and code points not assigned (of the basic plane).
bool isPrintable(char16_t c);

// The letter a-z whose lower case c is (A-Z, and the Kelvin sign's k), else 0.
char lowerCaseLetter(char32_t c);

// text without white space at either end.
std::u16string_view trimmed(std::u16string_view text);

// An argument as an error message echoes it: whole when short, else its start and its length, so
// that a pasted megabyte does not flood the terminal. Lengths in UTF-16 units.
std::string shortenedArgument(std::u16string_view argument);

}  // namespace vellicor
