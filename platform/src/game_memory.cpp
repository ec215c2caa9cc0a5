/*
 * Keeps the records of the games met in this run, with current_ marking the one in play. observe
 * picks the game by name, loading it on first sight, and play, choose and undo then act on that
 * game; while none is picked they change nothing. Edits are passed as functions to apply, which
 * tries them on the copy in memory and, where something is worth keeping, repeats them on the
 * stored record. When a write fails, the reason goes to problem_ and the run carries on from
 * memory.
 */
#include "vellicor/platform/game_memory.h"

#include <algorithm>

namespace vellicor {

GameMemory::GameMemory(game::GameStorage* storage, std::vector<std::string> typed)
    : storage_(storage), typed_(std::move(typed)) {}

// Sets current_ on both paths, because apply finds its record through it. fresh means new to this
// run, so a game loaded with words already in it counts as fresh too.
game::GameRecord& GameMemory::recordOf(const std::string& name, bool* fresh) {
    const auto found = std::find_if(games_.begin(), games_.end(),
                                    [&](const game::GameRecord& r) { return r.name() == name; });
    *fresh = found == games_.end();
    if (!*fresh) {
        current_ = static_cast<std::size_t>(found - games_.begin());
        return *found;
    }
    // A file put aside is said by the storage; the game simply starts empty.
    games_.push_back(storage_ ? storage_->load(name).record : game::GameRecord(name));
    current_ = games_.size() - 1;
    if (!typed_.empty()) {
        apply([this](game::GameRecord& record) {
            bool added = false;
            // play stands before ||, so every typed word is tried; the other way round, the first
            // accepted word would keep the rest from being played.
            for (const std::string& word : typed_)
                added = record.play({word, game::Side::Player, game::Source::Typed}) || added;
            record.settlePlayed();
            return added;
        });
    }
    return games_.back();
}

// Needs current_ set. change may run twice, on the trial copy and then on the stored record, which
// can differ, so it must set its captured results anew each time.
bool GameMemory::apply(const game::GameStorage::Change& change) {
    game::GameRecord& mine = games_[*current_];
    // Tried on this run's copy first: a change that keeps nothing new (the same board again, a
    // refused word) touches no storage at all, not even its lock.
    game::GameRecord tried = mine;
    const bool worthKeeping = change(tried);
    if (!worthKeeping || !storage_) {
        // The trial copy is kept even when change says no: a first position seen before any word
        // was played is remembered in memory without a write.
        mine = std::move(tried);
        return worthKeeping;
    }
    bool changed = false;
    game::UpdatedGame updated = storage_->update(mine.name(), [&](game::GameRecord& stored) {
        stored.keepLastPositionOf(mine);
        changed = change(stored);
        return changed;
    });
    // The change still counts as made, in memory, and problem_ stays until a later write succeeds.
    if (!updated.record) {
        problem_ = updated.error;
        mine = std::move(tried);
        return true;
    }
    if (updated.written)
        problem_.clear();
    mine = *std::move(updated.record);
    return changed;
}

GameMemory::Observation GameMemory::observe(const std::optional<std::string>& name,
                                            const std::optional<game::Position>& position,
                                            const Candidates& candidates) {
    Observation observation;
    if (!name) {
        current_.reset();
        return observation;
    }
    recordOf(*name, &observation.newGame);
    std::optional<std::vector<std::string>> words;  // asked at most once, however often applied
    const std::vector<std::string> none;
    apply([&](game::GameRecord& record) {
        // These are taken before observePosition, which is handed the record and may alter it.
        // With no last position yet, both moved and unchanged are false.
        const std::size_t before = record.played().size();
        const bool moved = position && record.lastPosition() && record.lastPosition() != position;
        observation.unchanged = position && record.lastPosition() == position;
        if (position && record.lastPosition() && !words)
            words = candidates();
        observation.move = game::observePosition(record, position, words ? *words : none);
        // The position is kept only beside played words: a game nobody played in writes nothing.
        return record.played().size() != before || (moved && !record.played().empty());
    });
    return observation;
}

const game::GameRecord* GameMemory::current() const {
    return current_ ? &games_[*current_] : nullptr;
}

bool GameMemory::play(const std::string& word, game::Side by, game::Source source) {
    return current_ && apply([&](game::GameRecord& record) {
               return record.play({word, by, source});
           });
}

bool GameMemory::choose(const std::string& word, game::Side by) {
    return current_ && apply([&](game::GameRecord& record) {
               // A refused word returns before settlePlayed, so it leaves the record's settled
               // state alone.
               if (!record.play({word, by, game::Source::Inferred}))
                   return false;
               record.settlePlayed();
               return true;
           });
}

std::optional<game::PlayedWord> GameMemory::undo() {
    std::optional<game::PlayedWord> taken;
    if (current_) {
        // When the storage runs this a second time, taken is overwritten with what came off the
        // stored record.
        apply([&](game::GameRecord& record) {
            taken = record.undo();
            return taken.has_value();
        });
    }
    return taken;
}

}  // namespace vellicor
