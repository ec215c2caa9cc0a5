// The page's game storage: the game files (game/game_file.h) that the page keeps in the browser's
// storage, handed in when the page starts; each update changes the text here and marks its game
// for the page to write back whole. The page's one thread only.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "vellicor/game/game_storage.h"

namespace vellicor::web {

class PageStorage final : public game::GameStorage {
  public:
    // A stored game file; false when it cannot be read (it is then left out).
    bool add(const std::string& text);

    [[nodiscard]] game::LoadedGame load(const std::string& name) override;
    [[nodiscard]] game::UpdatedGame update(const std::string& name, const Change& change) override;

    // The games changed since the last call, each with its whole file, for the page to keep.
    struct Written {
        std::string name;
        std::string text;
    };
    [[nodiscard]] std::vector<Written> takeWritten();

  private:
    std::map<std::string, std::string> files_;  // by game name
    std::set<std::string> written_;
};

}  // namespace vellicor::web
