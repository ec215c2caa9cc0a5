// The words a front end says about a turn worked out between two boards of a game ("You played
// CAT. The opponent played DOG."), the choice it asks for when the last move has several words,
// and whose move it is. Pure functions over plain values; no threading rules.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "vellicor/game/inference.h"
#include "vellicor/values/position.h"

namespace vellicor {

struct TurnText {
    std::string line;                  // empty: nothing happened, nothing to say
    std::vector<std::string> choices;  // the last move's words, when more than one fits
    Side choiceSide = Side::Opponent;  // whose move the choice is
};

[[nodiscard]] TurnText describeTurn(const game::Turn& turn);

// "You played CAT." or "The opponent played CAT."
[[nodiscard]] std::string playedSentence(Side by, const std::string& word);

// "Your move", "Waiting for the opponent: take a screenshot after their move", or empty when it is
// not known.
[[nodiscard]] std::string turnSentence(std::optional<Side> toMove);

// Who won a game that has ended on position, with the tiles: "The game is over: you won, 14 tiles
// to 11.", "The game is over: the opponent won, 11 tiles to 14." (or "a draw, 12 tiles each");
// empty while a tile is unclaimed.
[[nodiscard]] std::string endSentence(const Position& position);

// The word in capitals, as the sentences show words.
[[nodiscard]] std::string upperCase(std::string word);

}  // namespace vellicor
