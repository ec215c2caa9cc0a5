// Searches the opponent's replies on a thread of its own, so that the ranked moves can be shown
// while the replies are still being worked out. One job at a time; a job posted while another
// waits replaces it (only the newest board matters). The result goes to the callback on the
// worker's thread: the owner hands it on to its own thread. The destructor waits for a running job.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "vellicor/game/move_search.h"

namespace vellicor::game {

class ReplyWorker {
  public:
    // generation: the number the job was posted with; moves: its moves, replies added.
    using Done = std::function<void(std::uint64_t generation, std::vector<Move> moves)>;

    explicit ReplyWorker(Done done);
    ReplyWorker(const ReplyWorker&) = delete;
    ReplyWorker& operator=(const ReplyWorker&) = delete;
    ~ReplyWorker();

    // MoveSearch::addReplies(moves, words, settings) on the worker's thread. The records words
    // and moves point at must stay in place, their text unchanged, until the result is handed
    // back.
    void post(std::uint64_t generation, const MoveSearch& search, std::vector<Move> moves,
              std::vector<const WordRecord*> words, const MoveSettings& settings);

  private:
    struct Job {
        std::uint64_t generation;
        MoveSearch search;
        std::vector<Move> moves;
        std::vector<const WordRecord*> words;
        MoveSettings settings;
    };
    void run();

    Done done_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Job> pending_;
    bool stopping_ = false;
    std::thread thread_;  // last: starts once the rest is in place
};

}  // namespace vellicor::game
