// A program's memory of the games it sees: the record of the game on screen, taken from storage
// when the game's first board arrives, the moves read from each later board, and every change to
// a game's played words made through the storage's update, so that the words other programs play
// in the same game meanwhile are kept too. One thread (the session's).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vellicor/game/game_record.h"
#include "vellicor/game/game_storage.h"
#include "vellicor/game/inference.h"

namespace vellicor::game {

class GameMemory {
  public:
    // storage: where games are remembered, or null to remember nothing beyond this run (the games
    // seen in the run are still kept apart). typed: words played by hand, given to every game;
    // in a game with no board seen yet they are the player's moves of its first turn.
    explicit GameMemory(GameStorage* storage, std::vector<std::string> typed = {});

    // Gives the dictionary words that the current board's letters can spell; asked only when a
    // move is to be read.
    using Candidates = std::function<std::vector<std::string>()>;

    struct Observation {
        bool newGame = false;      // the first board of this game in this run
        std::optional<Turn> turn;  // the moves worked out since the last board, if compared
        bool unchanged = false;    // the same owners as the game's last board
    };
    // A board with these letters (gameName()) and owners arrived: switches to its game (loading
    // it when first seen), works out the turn since the game's last board and plays the words it
    // is sure of (observeTurn). Nothing for a board that names no game.
    Observation observe(const std::optional<std::string>& name,
                        const std::optional<Position>& position, const Candidates& candidates);

    // Remembers games in storage from now on (null: in this run only); games seen so far stay.
    void setStorage(GameStorage* storage) { storage_ = storage; }

    // The game on screen, if any.
    [[nodiscard]] const GameRecord* current() const;
    // Plays word in the current game and remembers it; false when there is no game or the game
    // refuses the word already.
    bool play(const std::string& word, Side by, Source source);
    // Plays a candidate of the last move read, chosen by hand: the position already shows it.
    bool choose(const std::string& word, Side by);
    // Takes back the current game's last played word.
    std::optional<PlayedWord> undo();
    // Takes back the current game's played word at index (oldest first).
    std::optional<PlayedWord> remove(std::size_t index);
    // Reads the current game as stored now, when another program (a second window, a browser's
    // other tab) may have played or taken back words in it since this one last wrote: its words
    // are taken in, this run's last board of it kept. True when the played words changed. Nothing
    // after a write that failed: this run's copy then holds words that the next update stores.
    bool reread();

    // Why the games cannot be remembered: the sentence of the last write that failed, or empty
    // when the last write (or every one so far) succeeded.
    [[nodiscard]] const std::string& problem() const { return problem_; }

  private:
    GameRecord& recordOf(const std::string& name, bool* fresh);
    // Applies change to the current game, through the storage when there is one (to this run's
    // copy alone when the storage fails); change's own answer: whether anything worth keeping
    // changed.
    bool apply(const GameStorage::Change& change);

    GameStorage* storage_;
    std::vector<std::string> typed_;
    std::vector<GameRecord> games_;  // every game seen in this run
    std::optional<std::size_t> current_;
    std::string problem_;
};

}  // namespace vellicor::game
