// A game's record: the 25 letters that name the game, the words played in it (who played each and
// how it became known) and the last position seen, with the rule that keeps a played word and its
// prefixes out of the list. Plain values; no threading rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "vellicor/values/position.h"

namespace vellicor::game {

// How a played word became known.
enum class Source : std::uint8_t { Clicked, Inferred, Typed };

struct PlayedWord {
    std::string word;  // lower case
    Side by = Side::Player;
    Source source = Source::Clicked;

    friend bool operator==(const PlayedWord&, const PlayedWord&) = default;
};

// "player"/"opponent" and "clicked"/"inferred"/"typed", and back (nullopt for any other text).
[[nodiscard]] std::string_view sideName(Side side);
[[nodiscard]] std::string_view sourceName(Source source);
[[nodiscard]] std::optional<Side> parseSideName(std::string_view name);
[[nodiscard]] std::optional<Source> parseSourceName(std::string_view name);

// The words a game refuses: every played word and each of its prefixes. A longer word that begins
// with a played word is not refused. A word longer than the board's 25 tiles refuses nothing: it
// cannot have been played (a typing slip, or a game file written by hand). Only the played words
// are kept (a word is refused when some played word begins with it), so a long played word costs
// its length and no more.
class RefusedWords {
  public:
    void add(std::string_view played);
    void clear() { played_.clear(); }
    [[nodiscard]] bool refuses(std::string_view word) const;
    [[nodiscard]] bool empty() const { return played_.empty(); }

  private:
    // Sorted, so that the words beginning with a prefix follow it at once; looked up by
    // string_view without making a string, as a search tests every listed row.
    std::set<std::string, std::less<>> played_;
};

// The name of the game a board belongs to: its 25 letters in capitals, or nullopt when a tile has
// no single letter A-Z (such a board names no game).
[[nodiscard]] std::optional<std::string> gameName(const std::vector<std::string>& letters);

class GameRecord {
  public:
    // name: what gameName() gives for the game's board.
    explicit GameRecord(std::string name);

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] const std::vector<PlayedWord>& played() const { return played_; }
    [[nodiscard]] const RefusedWords& refused() const { return refused_; }
    [[nodiscard]] bool refuses(std::string_view word) const { return refused_.refuses(word); }

    // Records a played word (lower-cased); a word the game already refuses is not added again,
    // nor a word longer than the board that is already there. True when it was added.
    bool play(PlayedWord word);
    // Takes back the last word played, if any, and returns it.
    std::optional<PlayedWord> undo();
    // Takes back the word played at index (oldest first), if there is one, and returns it.
    std::optional<PlayedWord> remove(std::size_t index);

    // The last position seen of this game, and how many words had been played then.
    [[nodiscard]] const std::optional<Position>& lastPosition() const { return lastPosition_; }
    void setLastPosition(const std::optional<Position>& position);
    [[nodiscard]] std::size_t playedAtLastPosition() const { return playedAtLastPosition_; }
    // Counts every word played so far as shown by the last position (a candidate chosen by hand
    // after the board that called for the choice).
    void settlePlayed() { playedAtLastPosition_ = played_.size(); }
    // Takes the last position that another copy of this game saw, if it saw one, with which of
    // the played words came after it and whose move it was: a program compares each board with
    // the one it saw before, whatever other programs stored meanwhile (and a game file keeps
    // neither the count nor the turn).
    void keepLastPositionOf(const GameRecord& seen);
    // The first board seen of the game, when it had none: the words not yet settled (typed before
    // any board) stay the moves of the turn that the next board shows.
    void setFirstPosition(const Position& position) { lastPosition_ = position; }

    // Whose move it was on the last position, when the moves worked out tell.
    [[nodiscard]] const std::optional<Side>& toMove() const { return toMove_; }
    void setToMove(std::optional<Side> side) { toMove_ = side; }

  private:
    void rebuildRefused();

    std::string name_;
    std::vector<PlayedWord> played_;
    RefusedWords refused_;
    std::optional<Position> lastPosition_;
    std::size_t playedAtLastPosition_ = 0;
    std::optional<Side> toMove_;
};

}  // namespace vellicor::game
