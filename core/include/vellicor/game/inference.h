// Reading the moves made between two boards of the same game: which side's single move explains a
// change and which words fit it, and a whole turn (the played words checked against the new board,
// then what is left inferred: one move, or the player's and the opponent's). Pure functions over
// plain values; no threading rules.
#pragma once

#include <cstddef>
#include <cstdint>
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

// How a move between two boards is known: its word was given as played (clicked or typed), or it
// was inferred from the change of owners.
enum class Knowledge : std::uint8_t { Played, Inferred };

// "played" or "inferred".
[[nodiscard]] std::string_view knowledgeName(Knowledge knowledge);

// One move made between two boards.
struct TurnMove {
    Side by = Side::Player;
    Knowledge known = Knowledge::Inferred;
    // Played: its one word. Inferred: every word that this move has in some explanation of the
    // turn, the most likely first.
    std::vector<std::string> words;

    friend bool operator==(const TurnMove&, const TurnMove&) = default;
};

// The moves made between the last board of a game and a new one.
//
// The played words since the last board are applied first, in their order; a word is contradicted
// when no explanation of the new board holds it (it is then left out, and the rest is inferred as
// if it had not been given). What is left is inferred as the fewest moves that explain it, the
// sides taking turns: after the played words, the other side's reply (and then the first side's
// move again); with nothing played, the move of the side whose turn it was (when known), or both
// sides' moves, that side first. Every inferred word is one the game does not refuse, and a later
// word of the turn is never the earlier word or one of its prefixes.
struct Turn {
    // The moves, oldest first: the played words the board allows, then the inferred moves. Empty
    // when nothing happened; nullopt when nothing explains the new board (why says why).
    std::optional<std::vector<TurnMove>> since;
    std::string why;
    // Each way the inferred moves can have gone, most likely first: one word per inferred move of
    // since, oldest first. Two moves are ranked by what the first gained its side (players pick
    // strong moves), then by the candidates' order; one move's words keep the candidates' order.
    std::vector<std::vector<std::string>> explanations;
    // More explanations exist than were kept (or looked at): the list is not the whole story.
    bool cut = false;
    // The played words since the last board that the new board contradicts, in their order.
    std::vector<PlayedWord> contradicted;
    // Whose move it is on the new board: the other side of the last move worked out, the turn as
    // it stood when nothing happened, unknown when nothing explains the board.
    std::optional<Side> toMove;
    // Nothing explains the board, though its owners changed as one side's single move changes
    // them (no word the game allows fits it): that side.
    std::optional<Side> wordlessMoveBy;

    // The last move worked out, or null.
    [[nodiscard]] const TurnMove* lastMove() const;
    // How many of since's moves are inferred (the last ones).
    [[nodiscard]] std::size_t inferredMoves() const;
};

// The most explanations a Turn keeps.
inline constexpr std::size_t kMaxExplanations = 500;

// Works out the turn from record's last position to after. candidates: the dictionary words the
// board can spell (any superset will do; repeats are ignored). Needs a last position.
[[nodiscard]] Turn inferTurn(const GameRecord& record, const Position& after,
                             std::span<const std::string> candidates);

// A new board of record's game, read as a turn: works it out (when the game has a last position
// and the new board has owners), plays each inferred move whose word is the same in every
// explanation, keeps whose turn it is, and makes after the last position. Contradicted words stay
// played until they are removed (the caller says so and offers it). A board the same as the last
// one is no turn at all: the words played since stay given for the next board, whose turn it
// then is follows from them. The turn worked out, if any.
std::optional<Turn> observeTurn(GameRecord& record, const std::optional<Position>& after,
                                std::span<const std::string> candidates);

// after is the last position of record's game again, and no word was typed since: observeTurn
// finds no turn in it and needs no candidates.
[[nodiscard]] bool sameBoardAgain(const GameRecord& record, const Position& after);

}  // namespace vellicor::game
