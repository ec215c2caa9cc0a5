// The --json form of a board report: one JSON object on one line. Pure functions.
#pragma once

#include <string>
#include <string_view>

#include "board_report.h"

namespace vellicor {

// {"file", "status", "background", "tiles", "words"} for a scanned board (a picture's board adds
// "board" and "theme", and its tiles "owner", "protected" and "confident") ("file" null for a typed
// one, "background" null without a colour); {"file", "status", "error"} for a file not scanned.
// Ends with a line feed.
std::string jsonLine(const BoardReport& report);

// text as a JSON string, quotes included. Bytes that are not UTF-8 become U+FFFD, so the result is
// valid JSON whatever text holds.
void appendJsonString(std::string& out, std::string_view text);

// value widened to double, with 9 significant digits: enough to give back the same float.
void appendJsonNumber(std::string& out, float value);

}  // namespace vellicor
