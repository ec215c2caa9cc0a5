/*
 * Puts an engine's answer into short English phrases. A win, loss or draw picks its wording from
 * the verdict, and a win also gets its length in moves from the plies. Without a verdict the
 * evaluation is worded instead, as a lead in tiles or as an end already in sight.
 */
#include "vellicor/session/engine_answer.h"

#include <cmath>

namespace vellicor {

namespace {

// An evaluation of 100 tiles and more is a won end the search sees ahead, its margin beyond.
constexpr double kEndValue = 100.0;

std::string tilesText(long tiles) {
    return "about " + std::to_string(tiles) + (tiles == 1 ? " tile" : " tiles");
}

std::string evaluationText(double evaluation) {
    // With 103.4, lround(3.4) is 3 and the text is "heading for a win by about 3 tiles"; -101
    // gives a loss by about 1 tile.
    if (std::abs(evaluation) >= kEndValue) {
        const long margin = std::lround(std::abs(evaluation) - kEndValue);
        return std::string(evaluation > 0 ? "heading for a win by " : "heading for a loss by ") +
               tilesText(margin);
    }
    // Rounded before the sign is looked at, so 0.4 and -0.4 both read as even.
    const long tiles = std::lround(evaluation);
    if (tiles == 0)
        return "even with best play";
    return std::string(tiles > 0 ? "ahead by " : "behind by ") + tilesText(std::labs(tiles)) +
           " with best play";
}

}  // namespace

std::optional<std::string_view> verdictWord(EngineVerdict verdict) {
    switch (verdict) {
        case EngineVerdict::Win:
            return "win";
        case EngineVerdict::Loss:
            return "loss";
        case EngineVerdict::Draw:
            return "draw";
        case EngineVerdict::None:
            break;
    }
    return std::nullopt;
}

std::string verdictText(const EngineAnswer& answer) {
    switch (answer.verdict) {
        case EngineVerdict::Win: {
            // The side's own moves: it moves first and last.
            const int moves = (answer.plies + 1) / 2;
            // Five plies make (5 + 1) / 2 = 3 moves; two plies or fewer are told as this move.
            if (moves <= 1)
                return "wins with this move";
            return "wins in " + std::to_string(moves) +
                   (answer.side == Side::Player ? " whatever the opponent plays"
                                                : " whatever you play");
        }
        case EngineVerdict::Loss:
            return "every move loses";
        case EngineVerdict::Draw:
            return "a draw with best play";
        case EngineVerdict::None:
            break;
    }
    return evaluationText(answer.evaluation);
}

}  // namespace vellicor
