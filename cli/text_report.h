// The text form of a board report, for people: the board as 5 rows of tiles (letter and value
// class, coloured on request), then the ranked words in columns. Pure functions.
#pragma once

#include <string>

#include "vellicor/session/report.h"

namespace vellicor {

struct TextStyle {
    bool color = false;  // tiles on their own colour, with ANSI 24-bit escapes
    int width = 80;      // columns the word table may fill
};

// The report of a scanned or typed board; a file not scanned has none (its error goes elsewhere).
std::string textReport(const BoardReport& report, const TextStyle& style);

}  // namespace vellicor
