#include "answer_lanes.h"

#include <algorithm>
#include <cctype>

namespace vellicor {

namespace {

// The name of the board's game: its letters as read, in board order, whatever their case. Nothing
// for a picture without a board to show.
std::optional<std::string> gameKey(const ReadPicture& read) {
    if (read.status != PictureFile::Status::Accepted || !read.board || !read.board->read())
        return std::nullopt;
    std::string key;
    for (const reading::Tile& tile : read.board->tiles)
        key += static_cast<char>(std::toupper(static_cast<unsigned char>(tile.letter)));
    return key;
}

}  // namespace

AnswerLanes::AnswerLanes(std::size_t boards, unsigned lanes, MakeSession makeSession, Answer answer,
                         Format format)
    : makeSession_(std::move(makeSession)),
      answer_(std::move(answer)),
      format_(std::move(format)),
      answers_(boards) {
    for (unsigned i = 0; i < std::max(1u, lanes); ++i)
        lanes_.emplace_back([this, i] { run(i); });
}

AnswerLanes::~AnswerLanes() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        waiting_.clear();
        reports_.clear();
    }
    changed_.notify_all();
    for (std::thread& lane : lanes_)
        lane.join();
}

void AnswerLanes::post(std::size_t index, ReadPicture read) {
    std::optional<std::string> game = gameKey(read);
    {
        const std::lock_guard lock(mutex_);
        waiting_.push_back({index, std::move(game), std::move(read)});
    }
    changed_.notify_all();
}

AnsweredBoard AnswerLanes::take(std::size_t index) {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (answers_[index]) {
            AnsweredBoard answered = std::move(*answers_[index]);
            answers_[index].reset();
            return answered;
        }
        // Its report made and not yet taken by a lane: printed here, rather than waited for.
        const auto report = std::find_if(reports_.begin(), reports_.end(),
                                         [&](const auto& made) { return made.first == index; });
        if (report != reports_.end()) {
            const BoardReport made = std::move(report->second);
            reports_.erase(report);
            lock.unlock();
            return format_(made);
        }
        changed_.wait(lock);
    }
}

std::deque<AnswerLanes::Waiting>::iterator AnswerLanes::firstFor(std::size_t lane) {
    return std::find_if(waiting_.begin(), waiting_.end(), [&](const Waiting& board) {
        if (!board.game)
            return true;
        const auto owner = laneOfGame_.find(*board.game);
        return owner == laneOfGame_.end() || owner->second == lane;
    });
}

void AnswerLanes::run(std::size_t lane) {
    // The session is made here, so that the lanes load their dictionaries side by side.
    const std::unique_ptr<Session> session = makeSession_();
    for (;;) {
        std::optional<Waiting> board;
        std::optional<std::pair<std::size_t, BoardReport>> report;
        {
            std::unique_lock lock(mutex_);
            std::deque<Waiting>::iterator first;
            changed_.wait(lock, [&] {
                first = firstFor(lane);
                return stopping_ || first != waiting_.end() || !reports_.empty();
            });
            if (stopping_)
                return;
            if (first != waiting_.end()) {
                board = std::move(*first);
                waiting_.erase(first);
                if (board->game)
                    laneOfGame_.emplace(*board->game, lane);
            } else {
                report = std::move(reports_.front());
                reports_.pop_front();
            }
        }
        if (board) {
            BoardReport made = answer_(*session, board->index, std::move(board->read));
            const std::lock_guard lock(mutex_);
            reports_.emplace_back(board->index, std::move(made));
        } else {
            AnsweredBoard answered = format_(report->second);
            const std::lock_guard lock(mutex_);
            answers_[report->first] = std::move(answered);
        }
        changed_.notify_all();
    }
}

}  // namespace vellicor
