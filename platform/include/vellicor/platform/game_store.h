// The game files: one small text file per game in a folder, read when a game's board first
// arrives and written whole (to a temporary file renamed into place) each time its played words
// change. Main thread only; one store per program.
#pragma once

#include <optional>
#include <set>
#include <string>

#include <QString>

#include "vellicor/game/game_record.h"

namespace vellicor {

class GameStore {
  public:
    // folder: where the game files live (made when the first one is written).
    explicit GameStore(QString folder);

    // The application's folder of games: "games" in its data folder
    // (QStandardPaths::AppDataLocation of vellicor-helper); the command-line tool shares it.
    static QString defaultFolder();

    [[nodiscard]] const QString& folder() const { return folder_; }
    [[nodiscard]] QString pathOf(const std::string& name) const;

    // The record of game name from its file, or an empty record when there is none. A file that
    // cannot be read or parsed is logged once, renamed aside (never deleted) and leaves the game
    // empty; *problem then holds the sentence logged.
    [[nodiscard]] game::GameRecord load(const std::string& name, QString* problem = nullptr);

    // Writes record's file whole; false with a sentence in *error (naming the file and why) when
    // it cannot be written. Nothing else in the folder is touched.
    bool save(const game::GameRecord& record, QString* error = nullptr);

  private:
    QString folder_;
    std::set<std::string> reported_;  // games whose bad file has been logged
};

}  // namespace vellicor
