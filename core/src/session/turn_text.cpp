/*
 * Turns a turn reading or a position into the English sentences shown to the player, working only
 * from its arguments and keeping no state between calls. describeTurn joins the sentences built by
 * the small helpers into one line, and hands back the candidate words when the last move is still
 * ambiguous. turnSentence and endSentence stand apart from it and return an empty string when they
 * have nothing to say.
 */
#include "vellicor/session/turn_text.h"

#include <cctype>
#include <cstddef>

#include "vellicor/game/move_search.h"

namespace vellicor {

namespace {

std::string whose(Side by) {
    return by == Side::Player ? "your" : "the opponent's";
}

// A move that several words explain with a move after it: "Your move was one of CAT, ACT." (the
// likeliest few).
std::string oneOfSentence(const game::TurnMove& move) {
    constexpr std::size_t kShown = 5;
    std::string sentence = move.by == Side::Player ? "Your" : "The opponent's";
    sentence += " move was one of ";
    for (std::size_t i = 0; i < move.words.size() && i < kShown; ++i)
        sentence += (i > 0 ? ", " : "") + upperCase(move.words[i]);
    // With seven words, five are listed and the sentence ends "and 2 more."
    if (move.words.size() > kShown)
        sentence += " and " + std::to_string(move.words.size() - kShown) + " more";
    return sentence + '.';
}

std::string contradictedSentence(const std::string& word) {
    return upperCase(word) + " does not fit this board: take it back if it was not played.";
}

}  // namespace

std::string upperCase(std::string word) {
    for (char& c : word)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return word;
}

std::string playedSentence(Side by, const std::string& word) {
    return (by == Side::Player ? "You played " : "The opponent played ") + upperCase(word) + '.';
}

std::string turnSentence(std::optional<Side> toMove) {
    if (!toMove)
        return {};
    return *toMove == Side::Player ? "Your move"
                                   : "Waiting for the opponent: take a screenshot after their move";
}

std::string endSentence(const Position& position) {
    if (!position.gameOver())
        return {};
    // Who is ahead at the end, as the move search ranks the moves that end the game. The tiles
    // are the player's first, whoever won: "the opponent won, 11 tiles to 14".
    const int end = game::outcomeOf(position, Side::Player).end;
    const std::string mine = std::to_string(tileCount(position.player));
    const std::string winner = end > 0 ? "you won, " : end < 0 ? "the opponent won, " : "";
    const std::string tiles =
        end != 0 ? mine + " tiles to " + std::to_string(tileCount(position.opponent))
                 : "a draw, " + mine + " tiles each";
    return "The game is over: " + winner + tiles + '.';
}

TurnText describeTurn(const game::Turn& turn) {
    TurnText text;
    // A missing list means the reading failed; an empty one is valid and adds no move sentences.
    if (!turn.since) {
        text.line = "The last move cannot be read: " + turn.why;
        return text;
    }
    std::vector<std::string> sentences;
    for (const game::PlayedWord& word : turn.contradicted)
        sentences.push_back(contradictedSentence(word.word));
    for (std::size_t m = 0; m < turn.since->size(); ++m) {
        const game::TurnMove& move = (*turn.since)[m];
        if (move.words.size() == 1) {
            sentences.push_back(playedSentence(move.by, move.words.front()));
        } else if (m + 1 == turn.since->size()) {
            sentences.push_back("Which word was " + whose(move.by) + " move? Click it below.");
            text.choices = move.words;
            text.choiceSide = move.by;
        } else {
            sentences.push_back(oneOfSentence(move));
        }
    }
    for (const std::string& sentence : sentences)
        text.line += (text.line.empty() ? "" : " ") + sentence;
    return text;
}

}  // namespace vellicor
