// Reading a move from two positions of the same game: which side's single move explains the
// change, and which words fit it. Pure functions over plain values; no threading rules.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vellicor/game/game_record.h"
#include "vellicor/values/position.h"

namespace vellicor::game {

// One side's move that turns one position into the next.
struct MoveChange {
    Side by = Side::Player;
    TileMask changed = 0;  // the tiles that went to by: the word used every one of them
    TileMask mayUse = 0;   // tiles the word may also have used: they could not change colour
};

// The move that explains before -> after, or nullopt with a sentence in *why (no tile changed,
// both sides gained tiles, a tile lost its owner, a protected tile was taken).
[[nodiscard]] std::optional<MoveChange> explainChange(const Position& before, const Position& after,
                                                      std::string* why = nullptr);

// Whether word (letters a-z, either case) can be spelled from the tiles of change: every changed
// tile once, and any of mayUse at most once each. letters: the board's 25 letters in board order.
[[nodiscard]] bool fitsChange(std::string_view word, std::string_view letters,
                              const MoveChange& change);

struct Inference {
    std::optional<MoveChange> move;  // none: one move cannot explain the change (see why)
    std::string why;
    // The words not refused by the game that fit the move, in the candidates' order, each once.
    std::vector<std::string> words;
    // A word of the same side played since the last position that fits the move already: the
    // move is known, so words is empty.
    std::optional<std::string> alreadyPlayed;
};

// Compares after with record's last position. candidates: the dictionary words the board can
// spell (any superset will do). Needs a last position; without one there is nothing to compare.
[[nodiscard]] Inference inferMove(const GameRecord& record, const Position& after,
                                  std::span<const std::string> candidates);

// A new board of record's game: infers the move from the last position (when there is one and the
// new board has owners), plays a single candidate as inferred, and makes after the last position.
// The inference made, if any.
std::optional<Inference> observePosition(GameRecord& record, const std::optional<Position>& after,
                                         std::span<const std::string> candidates);

}  // namespace vellicor::game
