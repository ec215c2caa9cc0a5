// Where game records are kept between runs, seen by the core as two calls: load a game, and change
// a game in one read-modify-write transaction, so that every writer's words survive (the
// application, the command-line tool and a second window may all play in the same game at once).
// The platform keeps the records in a folder of game files; the web page in the browser's storage.
//
// Threading: an implementation may be called from any one thread at a time; writers in other
// threads or processes are its business (the file storage locks the folder for each update).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "vellicor/game/game_record.h"

namespace vellicor::game {

// What load gives: the record as stored (empty when the game has none), and the sentence said when
// a stored record could not be read and was set aside (the game then starts empty).
struct LoadedGame {
    GameRecord record;
    std::string setAside;
};

// What update gives. record: the stored record with the change applied, which is now what is
// stored when written (written), or as it stands when the change asked for no write; nullopt when
// the update failed, and error is then the sentence naming the file and why (the stored record is
// as before: a caller that goes on without storage applies the change to its own copy). setAside:
// the sentence said when the stored record could not be read and was set aside.
struct UpdatedGame {
    std::optional<GameRecord> record;
    bool written = false;
    std::string error;
    std::string setAside;

    [[nodiscard]] bool failed() const { return !error.empty(); }
};

class GameStorage {
  public:
    virtual ~GameStorage() = default;

    // Applied to the record as stored at that moment (an empty one when there is none); returns
    // whether the record is to be written (false: nothing worth keeping changed, e.g. a word the
    // game already refuses). Called once per update, while no other writer can come between.
    using Change = std::function<bool(GameRecord&)>;

    // The record of game name (gameName() of its board). Writes no record and makes no folder; a
    // bad record is only set aside.
    [[nodiscard]] virtual LoadedGame load(const std::string& name) = 0;

    // Reads game name afresh, applies change and writes the record whole, with no writer in
    // between.
    [[nodiscard]] virtual UpdatedGame update(const std::string& name, const Change& change) = 0;
};

}  // namespace vellicor::game
