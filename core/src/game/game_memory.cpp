#include "vellicor/game/game_memory.h"

#include <algorithm>

namespace vellicor::game {

GameMemory::GameMemory(GameStorage* storage, std::vector<std::string> typed)
    : storage_(storage), typed_(std::move(typed)) {}

GameRecord& GameMemory::recordOf(const std::string& name, bool* fresh) {
    const auto found = std::find_if(games_.begin(), games_.end(),
                                    [&](const GameRecord& r) { return r.name() == name; });
    *fresh = found == games_.end();
    if (!*fresh) {
        current_ = static_cast<std::size_t>(found - games_.begin());
        return *found;
    }
    // A file put aside is said by the storage; the game simply starts empty.
    games_.push_back(storage_ ? storage_->load(name).record : GameRecord(name));
    current_ = games_.size() - 1;
    if (!typed_.empty()) {
        apply([this](GameRecord& record) {
            bool added = false;
            for (const std::string& word : typed_)
                added = record.play({word, Side::Player, Source::Typed}) || added;
            // Typed before a board of a game seen before: played before that board.
            if (record.lastPosition())
                record.settlePlayed();
            return added;
        });
    }
    return games_.back();
}

bool GameMemory::apply(const GameStorage::Change& change) {
    GameRecord& mine = games_[*current_];
    // After a write that failed, this run's copy holds words the storage lacks: they go in with
    // the next update, or the stored record taken from it would lose them.
    const bool behind = storage_ != nullptr && !problem_.empty();
    // Tried on this run's copy first: a change that keeps nothing new (the same board again, a
    // refused word) touches no storage at all, not even its lock, unless words are waiting.
    GameRecord tried = mine;
    const bool worthKeeping = change(tried);
    if (!storage_ || (!worthKeeping && !behind)) {
        mine = std::move(tried);
        return worthKeeping;
    }
    bool changed = false;
    UpdatedGame updated = storage_->update(mine.name(), [&](GameRecord& stored) {
        stored.keepLastPositionOf(mine);
        bool merged = false;
        if (behind) {
            for (const PlayedWord& word : mine.played())
                merged = stored.play(word) || merged;
        }
        changed = change(stored);
        return changed || merged;
    });
    if (!updated.record) {
        problem_ = updated.error;
        mine = std::move(tried);
        return worthKeeping;
    }
    // Written, or nothing to write: the storage holds every word of this run's copy.
    problem_.clear();
    mine = *std::move(updated.record);
    return changed;
}

GameMemory::Observation GameMemory::observe(const std::optional<std::string>& name,
                                            const std::optional<Position>& position,
                                            const Candidates& candidates) {
    Observation observation;
    if (!name) {
        current_.reset();
        return observation;
    }
    recordOf(*name, &observation.newGame);
    std::optional<std::vector<std::string>> words;  // asked at most once, however often applied
    const std::vector<std::string> none;
    apply([&](GameRecord& record) {
        const std::size_t before = record.played().size();
        const bool moved = position && record.lastPosition() && record.lastPosition() != position;
        observation.unchanged = position && record.lastPosition() == position;
        // The same board again (each activation reads the newest picture) asks for none: the
        // words the letters spell are a walk over the whole dictionary.
        if (position && record.lastPosition() && !words && !sameBoardAgain(record, *position))
            words = candidates();
        observation.turn = observeTurn(record, position, words ? *words : none);
        // The position is kept only beside played words: a game nobody played in writes nothing.
        return record.played().size() != before || (moved && !record.played().empty());
    });
    return observation;
}

const GameRecord* GameMemory::current() const {
    return current_ ? &games_[*current_] : nullptr;
}

bool GameMemory::play(const std::string& word, Side by, Source source) {
    return current_ && apply([&](GameRecord& record) { return record.play({word, by, source}); });
}

bool GameMemory::choose(const std::string& word, Side by) {
    return current_ && apply([&](GameRecord& record) {
               if (!record.play({word, by, Source::Inferred}))
                   return false;
               record.settlePlayed();
               return true;
           });
}

std::optional<PlayedWord> GameMemory::undo() {
    const GameRecord* record = current();
    if (!record || record->played().empty())
        return std::nullopt;
    return remove(record->played().size() - 1);
}

std::optional<PlayedWord> GameMemory::remove(std::size_t index) {
    std::optional<PlayedWord> taken;
    if (current_) {
        // By the word, not the index: the stored record may hold other programs' words too.
        const std::vector<PlayedWord>& played = games_[*current_].played();
        if (index >= played.size())
            return taken;
        const PlayedWord word = played[index];
        apply([&](GameRecord& record) {
            const auto& stored = record.played();
            const auto found = std::find(stored.begin(), stored.end(), word);
            taken = found == stored.end()
                        ? std::nullopt
                        : record.remove(static_cast<std::size_t>(found - stored.begin()));
            return taken.has_value();
        });
    }
    return taken;
}

bool GameMemory::reread() {
    if (!current_ || !storage_ || !problem_.empty())
        return false;
    GameRecord& mine = games_[*current_];
    LoadedGame stored = storage_->load(mine.name());
    if (stored.record.played() == mine.played())
        return false;
    stored.record.keepLastPositionOf(mine);
    mine = std::move(stored.record);
    return true;
}

}  // namespace vellicor::game
