// The page's game storage: the game files (game/game_file.h) that the page keeps in the browser's
// storage. Every load and update reads the game's file as the browser holds it at that moment
// (another tab of the page may have written it since), and an update marks its game for the page
// to write back whole before anything else runs on the page's thread: a read-merge-write, so that
// the words each tab plays are all kept. The page's one thread only.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "vellicor/game/game_storage.h"

namespace vellicor::web {

class PageStorage final : public game::GameStorage {
  public:
    // The stored file of game name as the browser holds it now; nullopt when there is none.
    using Read = std::function<std::optional<std::string>(const std::string& name)>;

    // read: the browser's storage; empty: none, every game starts empty.
    void readWith(Read read) { read_ = std::move(read); }

    // Whether text is a game file the helper can read (one that is not is set aside).
    [[nodiscard]] static bool readable(const std::string& text);

    [[nodiscard]] game::LoadedGame load(const std::string& name) override;
    [[nodiscard]] game::UpdatedGame update(const std::string& name, const Change& change) override;

    // The games changed since the last call, each with its whole file, for the page to keep.
    // setAside: the file stored before could not be read, and is to be set aside, not written
    // over.
    struct Written {
        std::string name;
        std::string text;
        bool setAside = false;
    };
    [[nodiscard]] std::vector<Written> takeWritten();
    // One that the browser refused to keep (its storage full or off): the game's file as far as
    // this page knows it, loaded from here and offered again with the game's next change.
    void keepUnstored(Written game);

  private:
    Read read_;
    std::map<std::string, Written> written_;  // by game name
};

}  // namespace vellicor::web
