#include "vellicor/game/inference.h"

#include <array>
#include <unordered_set>

namespace vellicor::game {

namespace {

using LetterCounts = std::array<int, 26>;

// Counts the letters of the tiles in mask; false when one of them is not a letter a-z.
bool countTiles(std::string_view letters, TileMask mask, LetterCounts& counts) {
    for (int tile = 0; tile < kTiles; ++tile) {
        if ((mask & tileBit(tile)) == 0)
            continue;
        if (static_cast<std::size_t>(tile) >= letters.size())
            return false;
        char c = letters[static_cast<std::size_t>(tile)];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c < 'a' || c > 'z')
            return false;
        ++counts[static_cast<std::size_t>(c - 'a')];
    }
    return true;
}

}  // namespace

std::optional<MoveChange> explainChange(const Position& before, const Position& after,
                                        std::string* why) {
    const auto fail = [&](const char* sentence) -> std::optional<MoveChange> {
        if (why)
            *why = sentence;
        return std::nullopt;
    };
    const TileMask changed =
        ((before.player ^ after.player) | (before.opponent ^ after.opponent)) & kAllTiles;
    if (changed == 0)
        return fail("No tile changed hands since the last board.");
    if ((changed & after.unclaimed()) != 0)
        return fail("A tile lost its owner, which no move does: this is not the next board.");
    const TileMask toPlayer = changed & after.player;
    const TileMask toOpponent = changed & after.opponent;
    if (toPlayer != 0 && toOpponent != 0)
        return fail("Both sides gained tiles since the last board: more than one move was made.");
    const Side by = toPlayer != 0 ? Side::Player : Side::Opponent;
    const Side other = otherSide(by);
    if ((changed & before.protectedOf(other)) != 0) {
        return fail(by == Side::Player
                        ? "You took a tile that was protected, which no move does."
                        : "The opponent took a tile that was protected, which no move does.");
    }
    return MoveChange{by, changed, before.of(by) | before.protectedOf(other)};
}

bool fitsChange(std::string_view word, std::string_view letters, const MoveChange& change) {
    LetterCounts least{};
    LetterCounts most{};
    if (!countTiles(letters, change.changed, least) ||
        !countTiles(letters, change.mayUse & ~change.changed, most)) {
        return false;
    }
    LetterCounts used{};
    for (char c : word) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c < 'a' || c > 'z')
            return false;
        ++used[static_cast<std::size_t>(c - 'a')];
    }
    for (std::size_t k = 0; k < used.size(); ++k) {
        if (used[k] < least[k] || used[k] > least[k] + most[k])
            return false;
    }
    return true;
}

Inference inferMove(const GameRecord& record, const Position& after,
                    std::span<const std::string> candidates) {
    Inference inference;
    if (!record.lastPosition()) {
        inference.why = "There is no earlier board of this game to compare with.";
        return inference;
    }
    inference.move = explainChange(*record.lastPosition(), after, &inference.why);
    if (!inference.move)
        return inference;
    const MoveChange& move = *inference.move;
    const std::string& letters = record.name();
    const auto& played = record.played();
    for (std::size_t i = record.playedAtLastPosition(); i < played.size(); ++i) {
        if (played[i].by == move.by && fitsChange(played[i].word, letters, move)) {
            inference.alreadyPlayed = played[i].word;
            return inference;
        }
    }
    std::unordered_set<std::string_view> seen;
    for (const std::string& word : candidates) {
        if (word.empty() || record.refuses(word) || !fitsChange(word, letters, move))
            continue;
        if (seen.insert(word).second)
            inference.words.push_back(word);
    }
    return inference;
}

std::optional<Inference> observePosition(GameRecord& record, const std::optional<Position>& after,
                                         std::span<const std::string> candidates) {
    std::optional<Inference> inference;
    if (after && record.lastPosition()) {
        inference = inferMove(record, *after, candidates);
        if (inference->move && inference->words.size() == 1) {
            record.play({inference->words.front(), inference->move->by, Source::Inferred});
        }
    }
    if (after)
        record.setLastPosition(after);
    return inference;
}

}  // namespace vellicor::game
