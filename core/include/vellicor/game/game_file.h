// The text of a game file: a game's record written as plain, versioned lines, and read back with
// a sentence for whatever is wrong. Pure functions; the file itself is the caller's.
//
//   vellicor-game 1
//   letters BNETSSKPCNSMTPHSNJTVFVPAA
//   position bggrRbgg...        (optional: the last board's 25 role codes)
//   played player clicked cat   (one line per word, oldest first: side, source, word)
//   end
//
// The closing "end" line tells a whole file from one cut short.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "vellicor/game/game_record.h"

namespace vellicor::game {

inline constexpr std::string_view kGameFileHeader = "vellicor-game 1";

[[nodiscard]] std::string writeGameFile(const GameRecord& record);

// The record that text holds, or nullopt and a sentence in *error (which line, and what is wrong
// with it). expectedName: the game the file should belong to; another name is an error.
[[nodiscard]] std::optional<GameRecord> readGameFile(std::string_view text,
                                                     std::string_view expectedName,
                                                     std::string* error = nullptr);

}  // namespace vellicor::game
