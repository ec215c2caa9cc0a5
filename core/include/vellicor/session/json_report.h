// The JSON form of a board report: one object on one line, the same for the command-line tool
// and the web page. Pure functions.
#pragma once

#include <string>

#include "vellicor/session/json_writer.h"
#include "vellicor/session/report.h"

namespace vellicor {

// {"file", "status", "background", "tiles", "words"} for a scanned board (a picture's board adds
// "board" and "theme", and its tiles "owner", "protected" and "confident"; "inferred" when the
// board was compared with its game's last one; "moves" and "engine" when asked for) ("file" null
// for a typed one, "background" null without a colour); {"file", "status", "error"} for a file
// not scanned. Ends with a line feed.
[[nodiscard]] std::string jsonLine(const BoardReport& report);

// The same line with its words and moves read from rows, not from the report's own lists: the
// report of the same answer without its rows (reportWithoutRows) gives the line reportOf's does.
[[nodiscard]] std::string jsonLine(const BoardReport& report, const ReportRows& rows);
// That line written into json, which may hand it on as it goes (a writer with a sink): a tall
// phone's line is then never held whole. The caller flushes the writer.
void writeJsonLine(JsonWriter& json, const BoardReport& report, const ReportRows& rows);

}  // namespace vellicor
