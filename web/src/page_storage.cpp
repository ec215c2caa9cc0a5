/*
 * Holds each game's file as text in memory, parses it anew on every load and rewrites it whole
 * after a change. Text enters through add under the name it gives itself; update builds on load
 * and queues the name until takeWritten hands it out.
 */
#include "page_storage.h"

#include <optional>

#include "vellicor/game/game_file.h"

namespace vellicor::web {

namespace {

// The name a game file gives itself on its "letters" line.
std::optional<std::string> nameIn(const std::string& text) {
    constexpr std::string_view kLetters = "\nletters ";
    const std::string::size_type at = text.find(kLetters);
    if (at == std::string::npos)
        return std::nullopt;
    const std::string::size_type begin = at + kLetters.size();
    // In "x\nletters ab\n" the match is at 1, begin is 10 and the newline at 12, giving "ab".
    // Without a closing newline, substr stops at the end of the text.
    return text.substr(begin, text.find('\n', begin) - begin);
}

}  // namespace

bool PageStorage::add(const std::string& text) {
    const std::optional<std::string> name = nameIn(text);
    if (!name || !game::readGameFile(text, *name))
        return false;
    // Replaces any text held under that name, without queueing it for writing.
    files_[*name] = text;
    return true;
}

game::LoadedGame PageStorage::load(const std::string& name) {
    const auto found = files_.find(name);
    if (found == files_.end())
        return {game::GameRecord(name), {}};
    std::string error;
    if (std::optional<game::GameRecord> record = game::readGameFile(found->second, name, &error))
        return {std::move(*record), {}};
    // The next load of this name gets a fresh record and no message.
    files_.erase(found);
    return {game::GameRecord(name),
            "The played words of game " + name + " were set aside: " + error};
}

game::UpdatedGame PageStorage::update(const std::string& name, const Change& change) {
    game::LoadedGame loaded = load(name);
    const bool written = change(loaded.record);
    // On false the stored text stays as it was.
    if (written) {
        files_[name] = game::writeGameFile(loaded.record);
        written_.insert(name);
    }
    return {std::move(loaded.record), written, {}, std::move(loaded.setAside)};
}

std::vector<PageStorage::Written> PageStorage::takeWritten() {
    std::vector<Written> out;
    // Several updates to one game give one entry, with its latest text.
    for (const std::string& name : written_)
        out.push_back({name, files_[name]});
    written_.clear();
    return out;
}

}  // namespace vellicor::web
