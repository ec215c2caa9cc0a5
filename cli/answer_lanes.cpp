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

AnswerLanes::AnswerLanes(std::size_t boards, unsigned lanes, MakeSession makeSession,
                         Prepare prepare, Answer answer, Format format)
    : makeSession_(std::move(makeSession)),
      prepare_(std::move(prepare)),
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
    }
    changed_.notify_all();
    for (std::thread& lane : lanes_)
        lane.join();
}

void AnswerLanes::post(std::size_t index, ReadPicture read) {
    const std::optional<std::string> key = gameKey(read);
    {
        const std::lock_guard lock(mutex_);
        Game* game = key ? &games_[*key] : nullptr;
        if (game)
            game->waiting.push_back(index);
        waiting_.push_back({index, game, Stage::Posted, {std::move(read), {}}});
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
            LaneAnswer made = std::move(report->second);
            reports_.erase(report);
            lock.unlock();
            return format_(std::move(made));
        }
        changed_.wait(lock);
    }
}

std::deque<AnswerLanes::Waiting>::iterator AnswerLanes::waitingAt(std::size_t index) {
    return std::find_if(waiting_.begin(), waiting_.end(),
                        [&](const Waiting& board) { return board.index == index; });
}

std::optional<AnswerLanes::Work> AnswerLanes::nextFor(std::size_t lane) {
    // A prepared board that follows every board of its game before it, of a game this lane may
    // show: the lane's own, one no lane has yet, or none. (Every lane asks at every change, so
    // the question is kept cheap.)
    for (Waiting& board : waiting_) {
        if (board.stage != Stage::Prepared)
            continue;
        if (Game* game = board.game) {
            if (game->waiting.front() != board.index || (game->lane && *game->lane != lane))
                continue;
            game->lane = lane;
        }
        board.stage = Stage::Answering;
        return Work{Work::Kind::Answer, board.index, std::move(board.board), {}};
    }
    // Else the earliest board to prepare or report to print.
    const auto posted = std::find_if(waiting_.begin(), waiting_.end(), [](const Waiting& board) {
        return board.stage == Stage::Posted;
    });
    const auto report =
        std::min_element(reports_.begin(), reports_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    if (posted != waiting_.end() && (report == reports_.end() || posted->index < report->first)) {
        posted->stage = Stage::Preparing;
        return Work{Work::Kind::Prepare, posted->index, std::move(posted->board), {}};
    }
    if (report != reports_.end()) {
        Work work{Work::Kind::Print, report->first, {}, std::move(report->second)};
        reports_.erase(report);
        return work;
    }
    return std::nullopt;
}

void AnswerLanes::run(std::size_t lane) {
    // The session is made here, so that the lanes load their dictionaries side by side.
    const std::unique_ptr<Session> session = makeSession_();
    for (;;) {
        std::optional<Work> work;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return stopping_ || (work = nextFor(lane)).has_value(); });
            if (stopping_)
                return;
        }
        switch (work->kind) {
            case Work::Kind::Prepare: {
                prepare_(*session, work->board);
                const std::lock_guard lock(mutex_);
                const auto board = waitingAt(work->index);
                board->board = std::move(work->board);
                board->stage = Stage::Prepared;
                break;
            }
            case Work::Kind::Answer: {
                LaneAnswer made = answer_(*session, work->index, std::move(work->board));
                const std::lock_guard lock(mutex_);
                const auto board = waitingAt(work->index);
                if (board->game)
                    board->game->waiting.pop_front();
                waiting_.erase(board);
                reports_.emplace_back(work->index, std::move(made));
                break;
            }
            case Work::Kind::Print: {
                AnsweredBoard answered = format_(std::move(work->answer));
                const std::lock_guard lock(mutex_);
                answers_[work->index] = std::move(answered);
                break;
            }
        }
        changed_.notify_all();
    }
}

}  // namespace vellicor
