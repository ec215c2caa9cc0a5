// The engine's answer as a front end shows it: the move it would play (its words, tiles and the
// tiles each side holds after it), the verdict, the evaluation, the line it expects, and the
// verdict in plain words, the same sentence in every front end. Plain values and pure functions.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vellicor/values/position.h"

namespace vellicor {

// The tiles a word takes, 0-24 in word order, held in place: a tall phone's report lists
// thousands of moves, and a list of its own on the heap for each cost as much as the rest of the
// report. Reads as a std::vector<int> reads, and converts to one.
class TileList {
  public:
    static constexpr std::size_t kMost = 25;  // a word takes each tile once at most

    TileList() = default;
    TileList(std::initializer_list<int> tiles) {
        for (const int tile : tiles)
            push_back(tile);
    }
    explicit TileList(std::span<const int> tiles) {
        for (const int tile : tiles)
            push_back(tile);
    }
    // tile must be 0-24, and the list not full.
    void push_back(int tile) { tiles_[size_++] = static_cast<std::uint8_t>(tile); }
    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] bool empty() const { return size_ == 0; }
    [[nodiscard]] int operator[](std::size_t i) const { return tiles_[i]; }
    [[nodiscard]] const std::uint8_t* begin() const { return tiles_.data(); }
    [[nodiscard]] const std::uint8_t* end() const { return tiles_.data() + size_; }
    operator std::vector<int>() const { return {begin(), end()}; }  // NOLINT: reads as one

    friend bool operator==(const TileList& a, const TileList& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const TileList& a, const std::vector<int>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

  private:
    std::array<std::uint8_t, kMost> tiles_{};
    std::uint8_t size_ = 0;
};

// A word laid on the board: its tiles in word order and the tiles each side holds after it.
struct Placement {
    std::string word;
    TileList tiles;  // 0-24 (tileName() names them)
    int playerTiles = 0;
    int opponentTiles = 0;
};

// What the search proved: a forced win or loss (or a draw) for the side it played for.
enum class EngineVerdict { None, Win, Loss, Draw };

// One move of the engine's line.
struct EnginePlay {
    Side side = Side::Player;  // who plays it
    bool pass = false;
    Placement play;                  // for a pass: no word, no tiles, the counts unchanged
    std::vector<std::string> words;  // every word that takes these tiles, play.word first
};

struct EngineAnswer {
    Side side = Side::Player;        // the side the engine played for
    std::optional<EnginePlay> move;  // none: pass (or nothing left to play)
    EngineVerdict verdict = EngineVerdict::None;
    int plies = 0;                 // for a proven result: moves of both sides until the end
    double evaluation = 0;         // in tiles, for side; ±100 and more: a won or lost end in sight
    int depth = 0;                 // plies searched in full
    std::vector<EnginePlay> line;  // the expected play, the move first
    std::uint64_t nodes = 0;
    double seconds = 0;
    bool done = false;  // the think has ended: no deeper answer follows
};

// "win", "loss", "draw"; nothing for no verdict.
[[nodiscard]] std::optional<std::string_view> verdictWord(EngineVerdict verdict);

// The verdict in plain words for side's player: "wins in 3 whatever the opponent plays",
// "ahead by about 4 tiles with best play", "every move loses".
[[nodiscard]] std::string verdictText(const EngineAnswer& answer);

}  // namespace vellicor
