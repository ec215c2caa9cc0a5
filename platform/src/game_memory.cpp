#include "vellicor/platform/game_memory.h"

#include <algorithm>

namespace vellicor {

GameMemory::GameMemory(GameStore* store, std::vector<std::string> typed)
    : store_(store), typed_(std::move(typed)) {}

game::GameRecord& GameMemory::recordOf(const std::string& name, bool* fresh) {
    const auto found = std::find_if(games_.begin(), games_.end(),
                                    [&](const game::GameRecord& r) { return r.name() == name; });
    *fresh = found == games_.end();
    if (!*fresh) {
        current_ = static_cast<std::size_t>(found - games_.begin());
        return *found;
    }
    // A file put aside is said in the log by the store; the game simply starts empty.
    game::GameRecord record = store_ ? store_->load(name) : game::GameRecord(name);
    bool typedAdded = false;
    for (const std::string& word : typed_) {
        typedAdded = record.play({word, Side::Player, game::Source::Typed}) || typedAdded;
    }
    record.settlePlayed();
    games_.push_back(std::move(record));
    current_ = games_.size() - 1;
    if (typedAdded)
        remember();
    return games_.back();
}

GameMemory::Observation GameMemory::observe(const std::optional<std::string>& name,
                                            const std::optional<Position>& position,
                                            const Candidates& candidates) {
    Observation observation;
    if (!name) {
        current_.reset();
        return observation;
    }
    game::GameRecord& record = recordOf(*name, &observation.newGame);
    const std::size_t before = record.played().size();
    const bool moved = position && record.lastPosition() && record.lastPosition() != position;
    observation.unchanged = position && record.lastPosition() == position;
    std::vector<std::string> words;
    if (position && record.lastPosition())
        words = candidates();
    observation.move = game::observePosition(record, position, words);
    // The position is kept only beside played words: a game nobody played in writes nothing.
    if (record.played().size() != before || (moved && !record.played().empty()))
        remember();
    return observation;
}

const game::GameRecord* GameMemory::current() const {
    return current_ ? &games_[*current_] : nullptr;
}

bool GameMemory::play(const std::string& word, Side by, game::Source source) {
    if (!current_ || !games_[*current_].play({word, by, source}))
        return false;
    remember();
    return true;
}

bool GameMemory::choose(const std::string& word, Side by) {
    if (!current_ || !games_[*current_].play({word, by, game::Source::Inferred}))
        return false;
    games_[*current_].settlePlayed();
    remember();
    return true;
}

std::optional<game::PlayedWord> GameMemory::undo() {
    if (!current_)
        return std::nullopt;
    auto taken = games_[*current_].undo();
    if (taken)
        remember();
    return taken;
}

void GameMemory::remember() {
    if (!store_ || !current_)
        return;
    QString error;
    if (store_->save(games_[*current_], &error)) {
        problem_.clear();
    } else {
        problem_ = error;
    }
}

}  // namespace vellicor
