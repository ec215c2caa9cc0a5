// The game files: one small text file per game in a folder ("CATS…Q.game"), each update made under
// an exclusive lock on the folder's ".lock" file, re-reading the file, and writing it whole to a
// temporary file that is flushed and renamed into place. A file that cannot be read (cut short,
// garbage, too large, not a regular file, a symbolic link) is renamed aside, never overwritten and
// never followed. The temporary files of writers that died mid-write are removed by a later update,
// under the lock, once an hour old. Plain C++ and POSIX, no Qt.
//
// Threading: one object per thread; any number of objects and processes may share a folder.
#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "vellicor/game/game_storage.h"

namespace vellicor {

class GameFileStorage final : public game::GameStorage {
  public:
    // Told each sentence about a file set aside, once per game and object.
    using Warn = std::function<void(const std::string&)>;

    // folder: where the game files live (made when the first one is written). warn: by default,
    // the sentence on a line of standard error.
    explicit GameFileStorage(std::filesystem::path folder, Warn warn = {});

    // The application's folder of games: "vellicor-helper/games" in the user's data folder
    // ($XDG_DATA_HOME, else ~/.local/share); the command-line tool shares it.
    [[nodiscard]] static std::filesystem::path defaultFolder();

    [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }
    [[nodiscard]] std::filesystem::path pathOf(const std::string& name) const;

    [[nodiscard]] game::LoadedGame load(const std::string& name) override;
    [[nodiscard]] game::UpdatedGame update(const std::string& name, const Change& change) override;

  private:
    void warnOnce(const std::string& name, const std::string& sentence);

    std::filesystem::path folder_;
    Warn warn_;
    std::set<std::string> warned_;  // games whose bad file has been told
};

}  // namespace vellicor
