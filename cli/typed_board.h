// A board typed on the command line (--board LETTERS with --values DIGITS or --owners CODES): the
// three arrays a board scan would hand out, with each tile coloured by its value class, and the
// owners when they were typed. Plain values and pure functions.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QList>
#include <QString>

#include "vellicor/game/position.h"
#include "vellicor/values/color.h"

namespace vellicor {

struct TypedBoard {
    std::vector<int> values;                 // 25 value classes, board order
    std::vector<Color> colors;               // the replacement colour of a tile of that class
    std::vector<std::string> letters;        // 25 capital letters
    std::optional<game::Position> position;  // with --owners
};

// The colour the board scan stores for a tile of valueClass 2 (light red), 1 (light grey) or any
// other (light blue).
Color typedTileColor(int valueClass);

// The board of 25 letters A-Z in either case and 25 digits 0-2, or no board and a sentence in
// *error saying what is wrong (the length, or which character at which position).
std::optional<TypedBoard> parseTypedBoard(const QString& letters, const QString& values,
                                          QString* error);
// The board of 25 letters and 25 role codes (g unclaimed, b player, r opponent, either case; which
// tiles are protected is worked out), its value classes following from the owners; or no board
// and a sentence in *error.
std::optional<TypedBoard> parseTypedBoardWithOwners(const QString& letters, const QString& owners,
                                                    QString* error);

// The typed boards of --board with --values (one board, as parseTypedBoard reads it) or else
// --owners (one board per comma-separated state of the game, oldest first, each as
// parseTypedBoardWithOwners reads it).
// No board and a sentence in *error when something is wrong.
std::optional<std::vector<TypedBoard>> parseTypedBoards(const QString& letters,
                                                        const std::optional<QString>& values,
                                                        const std::optional<QString>& owners,
                                                        QString* error);

}  // namespace vellicor
