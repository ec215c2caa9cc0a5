// A match: boards (drawn from a seed, or the real boards of a folder of screenshots), each played
// twice with the sides swapped under the full rules, and what the games show of the two players.
// Games run on several threads at once, each with players of its own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vellicor/engine/engine.h"
#include "vellicor/engine/players.h"
#include "vellicor/values/position.h"

namespace vellicor::arena {

using engine::BoardLexicon;
using engine::Choice;
using engine::Player;
using engine::refused;
using engine::Turn;

struct StartBoard {
    std::string name;     // "seed 7 #3", or the screenshot's file name
    std::string letters;  // 25, lower case
    Position position;
};

// count boards of letters drawn from weights (one per letter a-z), each with a vowel, none held.
[[nodiscard]] std::vector<StartBoard> seededBoards(std::uint64_t seed, int count,
                                                   const std::vector<double>& weights);
// The boards of folder/TRUTH.tsv (letters and owners as transcribed).
[[nodiscard]] std::vector<StartBoard> screenBoards(const std::string& folder);

struct MoveRecord {
    Side side;
    Choice choice;
    Position after;
    double seconds = 0;
};

struct GameResult {
    const StartBoard* board = nullptr;
    bool firstMovesFirst = true;  // the match's first player held the player's side
    std::vector<MoveRecord> moves;
    int firstTiles = 0;  // at the end
    int secondTiles = 0;
    std::string illegal;  // a move the rules refuse, which loses the game
};

using MakePlayer = std::function<std::unique_ptr<Player>()>;

// Every board twice, the first player holding the player's side (and moving first) in one game
// and the opponent's in the other; jobs games at once.
[[nodiscard]] std::vector<GameResult> playMatch(const std::vector<StartBoard>& boards,
                                                const std::vector<BoardLexicon>& lexicons,
                                                const MakePlayer& first, const MakePlayer& second,
                                                int jobs);

// The position after the first moves of a game, and what a proof of it found: the verdict is the
// side to move's (an ended game's is its result, none for a draw).
struct OpeningProof {
    const StartBoard* board = nullptr;
    std::vector<Choice> moves;  // the moves played, the first player's first
    Position after;
    Side side = Side::Player;  // to move after them
    // Whether every reply of the side to move can be listed, every way of every word: a proof of
    // its loss must answer each, and one that cannot list them all proves nothing there.
    bool repliesListed = false;
    engine::EngineResult proof;
};

// For each board, moves plies of first (moving first) and second, then a proof of the position
// for the side to move within budget (engine::proveOnly); jobs boards at once.
[[nodiscard]] std::vector<OpeningProof> proveOpenings(const std::vector<StartBoard>& boards,
                                                      const std::vector<BoardLexicon>& lexicons,
                                                      const MakePlayer& first,
                                                      const MakePlayer& second, int moves,
                                                      const engine::EngineSettings& budget,
                                                      int jobs);

// A line for each board and the counts: the side to move proven lost, proven won, proven
// drawn, unknown.
[[nodiscard]] std::string openingSummary(const std::vector<OpeningProof>& proofs,
                                         const std::string& players, double seconds);

// A match's score (a win 1, a draw ½, a loss 0, averaged) with its 95 % interval: Wilson's,
// which stays within 0–100 % and keeps its width where nearly every game goes one way, as the
// normal approximation does not (on 26 games it gave 26–124 %).
struct ScoreInterval {
    double score = 0;
    double low = 0;
    double high = 0;
};
[[nodiscard]] ScoreInterval scoreInterval(double wins, double draws, double games);

// The table: wins, losses, draws, score with its 95 % interval, Elo difference, mean margin and
// time per move, for the first player.
[[nodiscard]] std::string summary(const std::vector<GameResult>& games, const std::string& first,
                                  const std::string& second);
// One game as a readable record.
[[nodiscard]] std::string gameRecord(const GameResult& game, const std::string& first,
                                     const std::string& second);

// The folder for the records, made (with its parents) before the games are played, so that one
// that cannot be made is said at once and not after the match: empty, or the sentence why not.
[[nodiscard]] std::string makeRecordsFolder(const std::filesystem::path& folder);
// Each game's record as game-001.txt, game-002.txt, … in folder: empty, or a sentence for each
// record that could not be written whole, one a line.
[[nodiscard]] std::string writeRecords(const std::filesystem::path& folder,
                                       const std::vector<GameResult>& games,
                                       const std::string& first, const std::string& second);

}  // namespace vellicor::arena
