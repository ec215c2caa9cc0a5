// Which reader reads a picture: the default reader of the device's screenshots, the general
// reader that finds the board anywhere, or auto (the default reader where it is sure). A plain
// value that the front ends hand the session, with its words on the command line.
#pragma once

#include <optional>
#include <string_view>

namespace vellicor::reading {

enum class ReaderChoice { Default, General, Auto };

// "default", "general" or "auto"; nullopt for anything else.
[[nodiscard]] std::optional<ReaderChoice> parseReaderChoice(std::string_view word);
[[nodiscard]] std::string_view readerWord(ReaderChoice choice);

}  // namespace vellicor::reading
