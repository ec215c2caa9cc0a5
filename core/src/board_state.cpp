// placeholder until the board state lands: enough for the screen to be built against it
#include "vellicor/board_state.h"
namespace vellicor {
BoardState::BoardState(BoardHost& host) : host_(host), kastles_(kTiles) {}
void BoardState::setWertigkeiten(const std::vector<int>*) {}
void BoardState::setColors(const std::vector<Color>* colors) {
    if (!colors) return;
    for (std::size_t i = 0; i < colors->size() && i < kastles_.size(); ++i) kastles_[i].color = (*colors)[i];
}
void BoardState::setCharacters(const std::vector<std::string>* letters) {
    if (!letters) return;
    for (std::size_t i = 0; i < letters->size() && i < kastles_.size(); ++i) kastles_[i].character = (*letters)[i];
    loaded_ = boardPresent();
    host_.queueOnMainThread([this] { start(); });
}
void BoardState::start() {
    if (!loaded_) return;
    std::lock_guard lock(worteMutex_);
    results_.emplace();
    for (auto& w : worte_) results_->push_back(&w);
    host_.searchFinished();
}
std::optional<std::vector<QVWord*>> BoardState::findWords(const QVSearchWord&) { return std::nullopt; }
void BoardState::loadWords(const std::filesystem::path&) {
    {
        std::lock_guard lock(worteMutex_);
        for (const char* w : {"alpha", "beta", "gamma"}) { worte_.emplace_back(w); worte_.back().setWertigkeit(3); }
    }
    host_.queueOnMainThread([this] { loaded_ = boardPresent(); start(); });
}
int BoardState::numberOfRows() const { return results_ ? static_cast<int>(results_->size()) : 0; }
const QVWord& BoardState::resultAt(int row) const { return *(*results_)[static_cast<std::size_t>(row)]; }
void BoardState::didSelectRow(int row) {
    playedWords_.push_back((*results_)[static_cast<std::size_t>(row)]);
    results_->erase(results_->begin() + row);
}
std::size_t BoardState::wordCount() const { std::lock_guard lock(worteMutex_); return worte_.size(); }
void BoardState::forEachWord(const std::function<void(QVWord&)>& f) {
    std::lock_guard lock(worteMutex_);
    for (auto& w : worte_) f(w);
}
bool BoardState::boardPresent() const { return !kastles_.empty() && kastles_.back().holdsAnyKey(); }
}  // namespace vellicor
