/*
 * Shares the numbered jobs of a task between the calling thread and sleeping helpers through one
 * counter guarded by mutex_. run() posts the task and wakes the helpers, then both sides draw
 * indices in work() until none is left. The caller finally waits for jobs still running elsewhere.
 */
#include "work_team.h"

#include <algorithm>
#include <iterator>

namespace vellicor {

WorkTeam::WorkTeam(unsigned helpers) : most_(helpers) {}

WorkTeam::~WorkTeam() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    started_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
    for (std::thread& thread : released_)
        thread.join();
}

void WorkTeam::release() {
    const std::unique_lock task(oneTask_, std::try_to_lock);
    if (!task.owns_lock())
        return;
    {
        const std::lock_guard lock(mutex_);
        if (threads_.empty())
            return;
        // Helpers compare this number with the one they started with, so the old ones leave while
        // later ones stay.
        ++crew_;
        std::move(threads_.begin(), threads_.end(), std::back_inserter(released_));
        threads_.clear();
    }
    started_.notify_all();
}

unsigned WorkTeam::helpersOfThisMachine() {
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency() may return 0, from which subtracting 1 would wrap around.
    return cores > 1 ? cores - 1 : 0;
}

void WorkTeam::run(std::size_t count, const Job& job) {
    if (count == 0)
        return;
    // A task under way keeps the team (the replies of the board before, searched aside): this one
    // runs on its caller's thread rather than wait behind it.
    std::unique_lock task(oneTask_, std::try_to_lock);
    if (!task.owns_lock()) {
        for (std::size_t i = 0; i < count; ++i)
            job(i);
        return;
    }
    std::unique_lock lock(mutex_);
    // Started here, on the task's thread: the first task that needs them pays for them.
    const std::size_t wanted = std::min<std::size_t>(most_, count - 1);
    // The caller works too, so 4 jobs need at most 3 helpers. Each captures task_ before it is
    // raised below, and so joins this very task.
    while (threads_.size() < wanted)
        threads_.emplace_back([this, seen = task_, crew = crew_] { help(seen, crew); });
    job_ = &job;
    count_ = count;
    next_ = 0;
    ++task_;
    started_.notify_all();
    work(lock);
    ended_.wait(lock, [this] { return next_ == count_ && running_ == 0; });
    job_ = nullptr;
}

void WorkTeam::work(std::unique_lock<std::mutex>& lock) {
    while (next_ < count_) {
        const std::size_t index = next_++;
        // Counted before unlocking, or run() could return while this job still runs.
        ++running_;
        const Job& job = *job_;
        lock.unlock();
        job(index);
        lock.lock();
        --running_;
    }
    if (running_ == 0)
        ended_.notify_all();
}

void WorkTeam::help(std::uint64_t seen, std::uint64_t crew) {
    std::unique_lock lock(mutex_);
    for (;;) {
        // A helper that slept through several tasks goes straight to the latest number; if its
        // jobs are all taken, work() finds nothing to do.
        started_.wait(lock, [&] { return stopping_ || crew_ != crew || task_ != seen; });
        if (stopping_ || crew_ != crew)
            return;
        seen = task_;
        work(lock);
    }
}

}  // namespace vellicor
