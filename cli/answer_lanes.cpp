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
                         Prepare prepare, Answer answer, Format format, Print print)
    : makeSession_(std::move(makeSession)),
      prepare_(std::move(prepare)),
      answer_(std::move(answer)),
      format_(std::move(format)),
      print_(std::move(print)),
      answers_(boards),
      formatAhead_(2 * std::size_t{std::max(1u, lanes)}) {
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
    // Any lane prepares a posted board: one woken is enough, and a lane sleeps only when it has
    // nothing it could do.
    changed_.notify_one();
}

bool AnswerLanes::finish() {
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [this] { return printFailed_ || printed_ == answers_.size(); });
    return !printFailed_;
}

void AnswerLanes::printReady(std::size_t index, AnsweredBoard answered) {
    std::unique_lock lock(mutex_);
    answers_[index] = std::move(answered);
    if (printing_ || printFailed_)
        return;  // the lane printing takes this one too when its turn comes
    printing_ = true;
    while (printed_ < answers_.size() && answers_[printed_]) {
        const std::size_t next = printed_;
        const AnsweredBoard text = std::move(*answers_[next]);
        answers_[next].reset();
        lock.unlock();
        const bool printed = print_(next, text);
        lock.lock();
        if (!printed) {
            printFailed_ = true;
            break;
        }
        ++printed_;
    }
    printing_ = false;
    if (printFailed_ || printed_ == answers_.size()) {
        ended_.notify_all();
        return;
    }
    // The reports that came among the next to print as these were printed: a lane for them (this
    // one may be taken by a board to prepare as it returns).
    const auto ready = std::count_if(reports_.begin(), reports_.end(),
                                     [this](const auto& report) { return toFormat(report.first); });
    lock.unlock();
    if (ready == 1)
        changed_.notify_one();
    else if (ready > 1)
        changed_.notify_all();
}

bool AnswerLanes::toFormat(std::size_t index) const {
    return index < printed_ + formatAhead_;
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
    // Else the earliest board to prepare or report to turn into text. A report is turned into
    // text only when it is among the next few to print: a text waits for every board before it,
    // and texts made far ahead (a megabyte each with the moves) were most of the pages a run on
    // every core touched for the first time, while its report is kept until then anyway.
    const auto posted = std::find_if(waiting_.begin(), waiting_.end(), [](const Waiting& board) {
        return board.stage == Stage::Posted;
    });
    auto report = std::min_element(reports_.begin(), reports_.end(),
                                   [](const auto& a, const auto& b) { return a.first < b.first; });
    if (report != reports_.end() && !toFormat(report->first))
        report = reports_.end();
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
                {
                    const std::lock_guard lock(mutex_);
                    const auto board = waitingAt(work->index);
                    board->board = std::move(work->board);
                    board->stage = Stage::Prepared;
                }
                changed_.notify_all();  // its game's lane, whichever it is, may show it now
                break;
            }
            case Work::Kind::Answer: {
                LaneAnswer made = answer_(*session, work->index, std::move(work->board));
                {
                    const std::lock_guard lock(mutex_);
                    const auto board = waitingAt(work->index);
                    if (board->game)
                        board->game->waiting.pop_front();
                    waiting_.erase(board);
                    reports_.emplace_back(work->index, std::move(made));
                }
                changed_.notify_all();  // a report to print, and the game's next board to show
                break;
            }
            case Work::Kind::Print:
                // Leaves no work for another lane: nothing to wake.
                printReady(work->index, format_(std::move(work->answer)));
                break;
        }
    }
}

}  // namespace vellicor
