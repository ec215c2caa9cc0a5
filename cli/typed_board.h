// A board typed on the command line (--board LETTERS --values DIGITS): the three arrays a board
// scan would hand out, with each tile coloured by its value class. Plain values and pure functions.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QList>
#include <QString>

#include "vellicor/color.h"

namespace vellicor {

struct TypedBoard {
    std::vector<int> values;           // 25 value classes, board order
    std::vector<Color> colors;         // the replacement colour of a tile of that class
    std::vector<std::string> letters;  // 25 capital letters
};

// The colour the board scan stores for a tile of valueClass 2 (light red), 1 (light grey) or any
// other (light blue).
Color typedTileColor(int valueClass);

// The board of 25 letters A-Z in either case and 25 digits 0-2, or no board and a sentence in
// *error saying what is wrong (the length, or which character at which position).
std::optional<TypedBoard> parseTypedBoard(const QString& letters, const QString& values,
                                          QString* error);

}  // namespace vellicor
