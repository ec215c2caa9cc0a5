/*
 * Serves game records from a queue of unsaved texts laid over the browser's storage. An update
 * loads the record, lets the caller change it and queues the whole file under the game's name,
 * until the page drains the queue or hands back what it could not store. Loads try the queued text
 * first, so successive changes build on each other.
 */
#include "page_storage.h"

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
    // In "x\nletters AB\n" the match is at 1, the name begins at 10 and the next newline is at 12,
    // giving "AB"; without a closing newline, substr stops at the end of the text.
    return text.substr(begin, text.find('\n', begin) - begin);
}

}  // namespace

bool PageStorage::readable(const std::string& text) {
    const std::optional<std::string> name = nameIn(text);
    return name && game::readGameFile(text, *name);
}

game::LoadedGame PageStorage::load(const std::string& name) {
    // A write the page has not kept yet is newer than what the browser holds.
    if (const auto waiting = written_.find(name); waiting != written_.end()) {
        if (std::optional<game::GameRecord> record = game::readGameFile(waiting->second.text, name))
            return {std::move(*record), {}};
    }
    const std::optional<std::string> text = read_ ? read_(name) : std::nullopt;
    if (!text)
        return {game::GameRecord(name), {}};
    std::string error;
    if (std::optional<game::GameRecord> record = game::readGameFile(*text, name, &error))
        return {std::move(*record), {}};
    return {game::GameRecord(name),
            "The played words of game " + name + " were set aside: " + error};
}

game::UpdatedGame PageStorage::update(const std::string& name, const Change& change) {
    game::LoadedGame loaded = load(name);
    const bool written = change(loaded.record);
    if (written) {
        Written& out = written_[name];
        out.name = name;
        out.text = game::writeGameFile(loaded.record);
        // Once set, the flag must stay: a second update before the page drains the queue loads the
        // readable queued text and reports nothing set aside.
        out.setAside = out.setAside || !loaded.setAside.empty();
    }
    return {std::move(loaded.record), written, {}, std::move(loaded.setAside)};
}

std::vector<PageStorage::Written> PageStorage::takeWritten() {
    std::vector<Written> out;
    for (auto& [name, game] : written_)
        out.push_back(std::move(game));
    written_.clear();
    return out;
}

void PageStorage::keepUnstored(Written game) {
    // A change made since is newer, and was made from this text.
    if (!written_.contains(game.name))
        written_[game.name] = std::move(game);
}

}  // namespace vellicor::web
