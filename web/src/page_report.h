// The page's answers as JSON lines: a board read from a picture with its words and moves, in the
// shape and order of `vellicor-scan --json --moves`, and what the page alone shows (the game's
// played words, corrections, the opponent's winning replies) under keys of its own. Pure
// functions over the values given.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vellicor/game/game_record.h"
#include "vellicor/game/inference.h"
#include "vellicor/game/move_search.h"

namespace vellicor::web {

struct ReadBoard;

struct FoundWord {
    std::string word;
    int score = 0;
};

// Words best first; moves best first with their replies, none without owners.
struct SearchResult {
    std::vector<FoundWord> words;
    std::optional<game::MoveSearch> moveSearch;
    std::vector<game::Move> moves;
};

struct PageReport {
    const std::string& file;  // empty: the picture has no name ("file": null)
    const ReadBoard& board;
    const std::vector<std::string>& letters;  // the board's, corrections applied
    const SearchResult& result;
    // The page's own keys, for the board on screen only.
    const game::GameRecord* game = nullptr;
    std::array<char, 25> corrections{};
    const game::Inference* inferred = nullptr;
    // The most words and moves listed; the rest are only counted ("wordsFound", "movesFound").
    std::size_t rows = static_cast<std::size_t>(-1);
};

// One JSON object, no line feed.
[[nodiscard]] std::string reportLine(const PageReport& report);
// {"file", "status": "no-board", "error"} for a picture without a board to play on.
[[nodiscard]] std::string noBoardLine(const std::string& file, std::string_view reason);

}  // namespace vellicor::web
