/*
 * Runs reply searches on one background thread with room for a single waiting job: post replaces a
 * job not yet started, and run hands finished moves to done_ along with their generation.
 */
#include "vellicor/game/reply_worker.h"

#include <utility>

namespace vellicor::game {

ReplyWorker::ReplyWorker(Done done) : done_(std::move(done)), thread_([this] { run(); }) {}

ReplyWorker::~ReplyWorker() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        pending_.reset();
    }
    wake_.notify_one();
    // A search already under way still finishes and calls done_ before join returns.
    thread_.join();
}

void ReplyWorker::post(std::uint64_t generation, const MoveSearch& search, std::vector<Move> moves,
                       std::vector<const WordRecord*> words, const MoveSettings& settings) {
    {
        const std::lock_guard lock(mutex_);
        pending_.emplace(Job{generation, search, std::move(moves), std::move(words), settings});
    }
    wake_.notify_one();
}

void ReplyWorker::run() {
    for (;;) {
        std::optional<Job> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || pending_; });
            if (stopping_) {
                return;
            }
            job = std::move(pending_);
            // A moved-from optional still holds a value; without the reset the next wait would
            // pass at once with an emptied job.
            pending_.reset();
        }
        job->search.addReplies(job->moves, job->words, job->settings);
        done_(job->generation, std::move(job->moves));
    }
}

}  // namespace vellicor::game
