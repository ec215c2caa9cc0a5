// Word lists: UTF-8 text files, one word per line, read into word records. Pure functions; safe to
// call from any thread.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "vellicor/qv_word.h"

namespace vellicor {

// The word lists of a folder: its regular files (not subfolders) whose names end in exactly
// ".txt", sorted by name so that the loading order is the same on every machine.
std::vector<std::filesystem::path> wordListFiles(const std::filesystem::path& folder);

// The records of one list's bytes: every line (split at line feeds, one carriage return before the
// line feed dropped, a leading byte-order mark dropped) of 2 or more UTF-16 code units. Bytes that
// are not valid UTF-8 give no records at all.
std::vector<QVWord> parseWordList(std::string_view bytes);

}  // namespace vellicor
