// A team of threads that run the jobs of one task beside the thread that asks for it: the
// opponent's replies to the best moves, one job a move. The threads start on the first task that
// needs them, never more than the machine's cores less one, and end with the team.
//
// Threading: run() may be called from any thread; a task asked for while another runs is run on
// its caller's thread alone.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vellicor {

class WorkTeam {
  public:
    using Job = std::function<void(std::size_t)>;

    // helpers: the most threads besides the caller's (0 runs every job on the caller's thread).
    explicit WorkTeam(unsigned helpers);
    WorkTeam(const WorkTeam&) = delete;
    WorkTeam& operator=(const WorkTeam&) = delete;
    ~WorkTeam();

    // job(0) ... job(count - 1), each once, the caller taking its share; returns when all ended.
    void run(std::size_t count, const Job& job);

    // Lets the helpers end, without waiting for them to: the next task that needs helpers starts
    // new ones. For a caller done with the team, whose process ends soon: that end would wake
    // each sleeping helper and wait for it to end (up to a millisecond on a virtual machine),
    // where now they end while the caller goes on. Nothing while a task runs (the caller of a
    // task must not ask from within one of its jobs).
    void release();

    // Helpers for this machine: one a core besides the caller's.
    [[nodiscard]] static unsigned helpersOfThisMachine();

  private:
    // A helper's life: the tasks after the one numbered seen, until the team ends or lets its
    // crew go (release).
    void help(std::uint64_t seen, std::uint64_t crew);
    // Runs jobs of the task under way until none is left to take; lock holds mutex_.
    void work(std::unique_lock<std::mutex>& lock);

    const unsigned most_;
    std::mutex oneTask_;  // held by the caller of the task under way, for the whole of it
    std::mutex mutex_;
    std::condition_variable started_;
    std::condition_variable ended_;
    const Job* job_ = nullptr;
    std::size_t count_ = 0;
    std::size_t next_ = 0;     // the next job to take
    std::size_t running_ = 0;  // jobs taken and not yet ended
    std::uint64_t task_ = 0;   // changes with every task
    std::uint64_t crew_ = 0;   // changes whenever the helpers are let go
    bool stopping_ = false;
    std::vector<std::thread> threads_;
    std::vector<std::thread> released_;  // let go, ending or ended; joined with the team
};

}  // namespace vellicor
