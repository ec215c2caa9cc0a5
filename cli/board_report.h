// What vellicor-scan prints for one board: a scanned or typed board with its ranked words, or why a
// file was not scanned. Plain values, filled by the scan session and read by the report formatters.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "vellicor/platform/screenshot_file.h"
#include "vellicor/reading/board.h"
#include "vellicor/reading/default_reader.h"
#include "vellicor/values/color.h"

namespace vellicor {

struct ReportedTile {
    std::string letter;
    Color color;
    int value = 0;                   // value class 0, 1 or 2
    std::optional<TileOwner> owner;  // as read from a picture; none for a typed board
    bool isProtected = false;
    bool confident = true;  // false: the reader could not read this tile with confidence
};

struct ReportedWord {
    std::string word;
    int score = 0;
};

// The move read from the board before of the same game.
struct ReportedInference {
    std::string by;                  // "player" or "opponent"
    std::vector<std::string> words;  // the words that fit, not yet played
};

// A word played on the board: its tiles (0-24, word order) and the tiles each side holds after.
struct ReportedPlay {
    std::string word;
    std::vector<int> tiles;
    int player = 0;
    int opponent = 0;
};

struct ReportedMove {
    ReportedPlay play;
    int playerProtected = 0;  // after the move
    int opponentProtected = 0;
    bool wins = false;
    bool opponentCanWin = false;        // the reply ends the game with the opponent ahead
    std::optional<ReportedPlay> reply;  // where searched, and the opponent has a word
};

struct BoardReport {
    std::optional<std::string> file;  // UTF-8; none for a typed board
    ScreenshotFile::Status status = ScreenshotFile::Status::Accepted;
    bool noBoard = false;             // decoded, but no whole board was read from it
    std::string error;                // the sentence naming the file, unless scanned
    OptionalColor background;         // board background as sampled; none for a typed board
    std::vector<ReportedTile> tiles;  // board order
    std::vector<ReportedWord> words;  // best first, cut to the number asked for
    std::size_t wordsFound = 0;       // how many the search listed before the cut
    // Whether the board was compared with an earlier board of its game, and what that gave: no
    // inference when one move cannot explain the change (whyNot says why).
    bool compared = false;
    std::optional<ReportedInference> inferred;
    std::string whyNot;
    std::optional<std::string> alreadyPlayed;  // a played word explains the move already
    bool movesAsked = false;                   // --moves
    // Best first, cut like the words; none when the board's owners are not known.
    std::optional<std::vector<ReportedMove>> moves;
    std::size_t movesFound = 0;
    std::optional<reading::BoardRect> board;  // where the board lies in the picture
    std::optional<std::string> theme;         // the known theme it is drawn in

    [[nodiscard]] bool scanned() const {
        return status == ScreenshotFile::Status::Accepted && !noBoard;
    }
    // "scanned", "not-a-screenshot", "unreadable" or "no-board".
    [[nodiscard]] std::string statusWord() const;
};

}  // namespace vellicor
