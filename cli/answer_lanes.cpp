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

AnswerLanes::AnswerLanes(std::size_t boards, unsigned lanes, Read read, MakeSession makeSession,
                         Prepare prepare, Answer answer, Format format, Print print)
    : read_(std::move(read)),
      makeSession_(std::move(makeSession)),
      prepare_(std::move(prepare)),
      answer_(std::move(answer)),
      format_(std::move(format)),
      print_(std::move(print)),
      readAhead_(kAheadPerLane * std::size_t{std::max(1u, lanes)}),
      formatAhead_(2 * std::size_t{std::max(1u, lanes)}),
      slots_(boards),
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

void AnswerLanes::startAnswering() {
    {
        const std::lock_guard lock(mutex_);
        answering_ = true;
    }
    changed_.notify_all();  // the boards read meanwhile wait for every lane
}

bool AnswerLanes::finish() {
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [this] { return printFailed_ || printed_ == answers_.size(); });
    return !printFailed_;
}

void AnswerLanes::printReady(std::unique_lock<std::mutex>& lock, std::size_t index,
                             AnsweredBoard answered) {
    answers_[index] = std::move(answered);
    if (printing_ || printFailed_)
        return;  // the lane printing takes this one too when its turn comes
    printing_ = true;
    while (printed_ < answers_.size() && answers_[printed_]) {
        const std::size_t next = printed_;
        bool printed = false;
        {
            const AnsweredBoard text = std::move(*answers_[next]);
            answers_[next].reset();
            lock.unlock();
            printed = print_(next, text);
        }  // a line's megabyte let go before the lock is taken again, not under it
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
    // The pictures now to be read and the reports that came among the next to print as these
    // were printed: this lane takes one as it returns, a lane asleep is woken for each other.
    std::size_t work = std::min(slots_.size(), printed_ + readAhead_) - reading_;
    for (std::size_t i = printed_; i < std::min(slots_.size(), printed_ + formatAhead_); ++i)
        work += slots_[i].stage == Stage::Answered ? 1 : 0;
    for (std::size_t woken = 1; woken < std::min(work, lanes_.size()); ++woken)
        changed_.notify_one();
}

bool AnswerLanes::toFormat(std::size_t index) const {
    return index < printed_ + formatAhead_;
}

bool AnswerLanes::answerable(std::size_t index, std::size_t lane) const {
    const Slot& slot = slots_[index];
    if (slot.stage != Stage::Prepared)
        return false;
    if (!slot.key)
        return true;  // it joins no game: nothing before it to wait for
    const Game* game = slot.game;
    return game != nullptr && game->waiting.front() == index &&
           (!game->lane || *game->lane == lane);
}

bool AnswerLanes::joinRead() {
    bool prepared = false;
    while (joined_ < slots_.size() && slots_[joined_].stage != Stage::Unread &&
           slots_[joined_].stage != Stage::Reading) {
        Slot& slot = slots_[joined_];
        if (slot.key) {
            slot.game = &games_[*slot.key];
            slot.game->waiting.push_back(joined_);
            prepared = prepared || slot.stage == Stage::Prepared;
        }
        ++joined_;
    }
    return prepared;
}

std::optional<AnswerLanes::Work> AnswerLanes::nextFor(std::size_t lane) {
    if (printFailed_)
        return std::nullopt;  // nothing more is printed, so nothing more is made
    // Every board from the next to print up to the next picture to read is on its way, at most
    // readAhead_ of them. (Every lane asks at every change, so the question is kept cheap.)
    if (answering_) {
        // A prepared board that follows every board of its game before it, of a game this lane
        // may show: the lane's own, one no lane has yet, or none.
        for (std::size_t i = printed_; i < reading_; ++i) {
            if (!answerable(i, lane))
                continue;
            Slot& slot = slots_[i];
            if (slot.game)
                slot.game->lane = lane;
            slot.stage = Stage::Answering;
            return Work{Work::Kind::Answer, i, std::move(slot.board), {}};
        }
        // Else the earliest board to prepare or report to turn into text. A report is turned
        // into text only when it is among the next few to print: a text waits for every board
        // before it, and texts made far ahead (a megabyte each with the moves) were most of the
        // pages a run on every core touched for the first time, while its report is kept until
        // then anyway.
        for (std::size_t i = printed_; i < reading_; ++i) {
            Slot& slot = slots_[i];
            if (slot.stage == Stage::Read) {
                slot.stage = Stage::Preparing;
                return Work{Work::Kind::Prepare, i, std::move(slot.board), {}};
            }
            if (slot.stage == Stage::Answered && toFormat(i)) {
                slot.stage = Stage::Formatting;
                return Work{Work::Kind::Format, i, {}, std::move(slot.answer)};
            }
        }
    }
    // Else the next picture, as long as it is not too far ahead of the printing.
    if (reading_ < slots_.size() && reading_ < printed_ + readAhead_) {
        slots_[reading_].stage = Stage::Reading;
        return Work{Work::Kind::Read, reading_++, {}, {}};
    }
    return std::nullopt;
}

void AnswerLanes::run(std::size_t lane) {
    // Made at the lane's first board to prepare, so that the lanes load their dictionaries (when
    // they do not share one) side by side, and read pictures before that.
    std::unique_ptr<Session> session;
    const auto sessionOf = [&]() -> Session& {
        if (!session)
            session = makeSession_();
        return *session;
    };
    std::unique_lock lock(mutex_);
    for (;;) {
        std::optional<Work> work;
        changed_.wait(lock, [&] { return stopping_ || (work = nextFor(lane)).has_value(); });
        if (stopping_)
            return;
        lock.unlock();
        switch (work->kind) {
            case Work::Kind::Read: {
                ReadPicture read = read_(work->index);
                std::optional<std::string> key = gameKey(read);
                lock.lock();
                Slot& slot = slots_[work->index];
                slot.board.read = std::move(read);
                slot.key = std::move(key);
                slot.stage = Stage::Read;
                // Boards prepared while one before them was still being read may be shown now,
                // by their games' lanes, whichever they are. The board read is this lane's to
                // prepare, or another's awake: one asleep finds nothing else to do.
                if (joinRead())
                    changed_.notify_all();
                break;
            }
            case Work::Kind::Prepare: {
                prepare_(sessionOf(), work->board);
                lock.lock();
                Slot& slot = slots_[work->index];
                slot.board = std::move(work->board);
                slot.stage = Stage::Prepared;
                // Its game's lane may show it now: this one, unless the game is another's.
                if (slot.game && slot.game->lane && *slot.game->lane != lane &&
                    answerable(work->index, *slot.game->lane))
                    changed_.notify_all();
                break;
            }
            case Work::Kind::Answer: {
                LaneAnswer made = answer_(sessionOf(), work->index, std::move(work->board));
                lock.lock();
                Slot& slot = slots_[work->index];
                slot.answer = std::move(made);
                slot.stage = Stage::Answered;
                Game* const game = slot.game;
                if (game)
                    game->waiting.pop_front();
                // The report, if it is to be turned into text now, is another lane's when this
                // one shows its game's next board first.
                if (toFormat(work->index) && game && !game->waiting.empty() &&
                    answerable(game->waiting.front(), lane))
                    changed_.notify_one();
                break;
            }
            case Work::Kind::Format: {
                AnsweredBoard text = format_(std::move(work->answer));
                lock.lock();
                printReady(lock, work->index, std::move(text));
                break;
            }
        }
    }
}

}  // namespace vellicor
