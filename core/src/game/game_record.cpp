/*
 * Keeps the words played in one game and tells which words they rule out. A played word refuses
 * itself and all its prefixes, compared in lower case. The refused set is derived from the list of
 * played words, so adding a word extends it and removing one rebuilds it. Beside the list stands
 * the last position seen, with the number of words already played by then, and the removals and
 * merges here keep that number within the list.
 */
#include "vellicor/game/game_record.h"

#include <algorithm>
#include <utility>

namespace vellicor::game {

namespace {

// Changes only A to Z, whatever the locale; other bytes pass through as they are.
std::string lowerCased(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return lower;
}

}  // namespace

std::string_view sideName(Side side) {
    return side == Side::Player ? "player" : "opponent";
}

std::string_view sourceName(Source source) {
    switch (source) {
        case Source::Clicked:
            return "clicked";
        case Source::Inferred:
            return "inferred";
        case Source::Typed:
            return "typed";
    }
    return "clicked";
}

std::optional<Side> parseSideName(std::string_view name) {
    if (name == "player")
        return Side::Player;
    if (name == "opponent")
        return Side::Opponent;
    return std::nullopt;
}

std::optional<Source> parseSourceName(std::string_view name) {
    // Reads back what sourceName writes, in exact case. A new source must be added to this list as
    // well, or its name will not parse.
    for (const Source source : {Source::Clicked, Source::Inferred, Source::Typed}) {
        if (name == sourceName(source))
            return source;
    }
    return std::nullopt;
}

void RefusedWords::add(std::string_view played) {
    // A word of more letters than the board has tiles was never a move (a word takes each tile
    // once), so the rule it would bring, refusing its prefixes, would hide real moves.
    if (!played.empty() && played.size() <= static_cast<std::size_t>(kTiles))
        played_.insert(lowerCased(played));
}

bool RefusedWords::refuses(std::string_view word) const {
    // An empty word is a prefix of everything, so without this check it would count as refused.
    if (played_.empty() || word.empty())
        return false;
    const bool lower =
        std::none_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    // Copies only when there are capitals to change; the copy must outlive key, which merely
    // points into it.
    const std::string lowered = lower ? std::string() : lowerCased(word);
    const std::string_view key = lower ? word : std::string_view(lowered);
    // Words that begin with key sort directly from key onwards, so the first one not below it
    // settles the matter. With quartz played, quart finds quartz and is refused, while quartzes
    // finds nothing that starts with it.
    const auto first = played_.lower_bound(key);
    return first != played_.end() && first->starts_with(key);
}

// Either case gives the same name, so a board is recognised however its letters were read. A wrong
// count, or an entry that is not a single ASCII letter, gives no name.
std::optional<std::string> gameName(const std::vector<std::string>& letters) {
    if (letters.size() != static_cast<std::size_t>(kTiles))
        return std::nullopt;
    std::string name;
    name.reserve(letters.size());
    for (const std::string& letter : letters) {
        if (letter.size() != 1)
            return std::nullopt;
        const char c = letter.front();
        if (c >= 'a' && c <= 'z') {
            name += static_cast<char>(c - 'a' + 'A');
        } else if (c >= 'A' && c <= 'Z') {
            name += c;
        } else {
            return std::nullopt;
        }
    }
    return name;
}

GameRecord::GameRecord(std::string name) : name_(std::move(name)) {}

// Order matters: quart and then quartz are both kept, but after quartz, quart is refused. Repeats
// are refused too, as a word is its own prefix.
bool GameRecord::play(PlayedWord word) {
    word.word = lowerCased(word.word);
    if (word.word.empty() || refused_.refuses(word.word))
        return false;
    // Longer than any move, so refused by nothing: still kept once, as the player said it.
    if (word.word.size() > static_cast<std::size_t>(kTiles) &&
        std::any_of(played_.begin(), played_.end(),
                    [&](const PlayedWord& other) { return other.word == word.word; }))
        return false;
    // Must come before the move below, which empties word.
    refused_.add(word.word);
    played_.push_back(std::move(word));
    return true;
}

std::optional<PlayedWord> GameRecord::undo() {
    if (played_.empty())
        return std::nullopt;
    return remove(played_.size() - 1);
}

std::optional<PlayedWord> GameRecord::remove(std::size_t index) {
    if (index >= played_.size())
        return std::nullopt;
    PlayedWord taken = std::move(played_[index]);
    played_.erase(played_.begin() + static_cast<std::ptrdiff_t>(index));
    // Keeps the count on the same words: with 3 of 5 played by the last position, removing index 1
    // leaves 2 of 4, while removing index 3 leaves the 3 alone.
    if (index < playedAtLastPosition_)
        --playedAtLastPosition_;
    rebuildRefused();
    return taken;
}

void GameRecord::setLastPosition(const std::optional<Position>& position) {
    lastPosition_ = position;
    // Words from this index on were played after the position was seen.
    playedAtLastPosition_ = played_.size();
}

void GameRecord::keepLastPositionOf(const GameRecord& seen) {
    if (!seen.lastPosition_)
        return;
    lastPosition_ = seen.lastPosition_;
    // This record may hold fewer words than seen does, and the count must not pass the end of its
    // list: 4 there with 3 words here becomes 3.
    playedAtLastPosition_ = std::min(seen.playedAtLastPosition_, played_.size());
    toMove_ = seen.toMove_;
}

void GameRecord::rebuildRefused() {
    // A prefix may be shared by several played words, so taking one back means starting over.
    refused_.clear();
    // With cart and carton played, taking carton back must still leave cart refused, which going
    // through the remaining words ensures.
    for (const PlayedWord& word : played_) {
        refused_.add(word.word);
    }
}

}  // namespace vellicor::game
