/*
 * Collects tasks under a mutex until runQueued runs them, oldest first, on whichever thread calls
 * it.
 */
#include "vellicor/task_queue_host.h"

#include <utility>

namespace vellicor {

void TaskQueueHost::queueOnMainThread(std::function<void()> task) {
    const std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

// Returns once the queue is found empty, so a task that queues one more gives 2.
int TaskQueueHost::runQueued() {
    int ran = 0;
    for (;;) {
        std::function<void()> task;
        {
            const std::lock_guard lock(mutex_);
            if (tasks_.empty())
                return ran;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();  // outside the lock: a task may queue the next one
        ++ran;
    }
}

// A task being run is already off the queue and not counted.
std::size_t TaskQueueHost::queued() const {
    const std::lock_guard lock(mutex_);
    return tasks_.size();
}

}  // namespace vellicor
