// A board typed on the command line (--board LETTERS with --values DIGITS or --owners CODES), made
// into the board the session takes: a picture's board would give the same value classes. The
// sentences in *error are UTF-8. Plain values and pure functions.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "vellicor/platform/argument_text.h"

#include "vellicor/session/typed_board.h"

namespace vellicor {

// The board of 25 letters A-Z in either case and 25 digits 0-2, or no board and a sentence in
// *error saying what is wrong (the length, or which character at which position).
std::optional<reading::Board> parseTypedBoard(const ArgumentText& letters,
                                              const ArgumentText& values, std::string* error);
// The board of 25 letters and 25 role codes (g unclaimed, b player, r opponent, either case; which
// tiles are protected is worked out), its value classes following from the owners; or no board
// and a sentence in *error.
std::optional<reading::Board> parseTypedBoardWithOwners(const ArgumentText& letters,
                                                        const ArgumentText& owners,
                                                        std::string* error);

// The typed boards of --board with --values (one board, as parseTypedBoard reads it) or else
// --owners (one board per comma-separated state of the game, oldest first, each as
// parseTypedBoardWithOwners reads it).
// No board and a sentence in *error when something is wrong.
std::optional<std::vector<reading::Board>> parseTypedBoards(
    const ArgumentText& letters, const std::optional<ArgumentText>& values,
    const std::optional<ArgumentText>& owners, std::string* error);

}  // namespace vellicor
