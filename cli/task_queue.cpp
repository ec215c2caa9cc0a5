#include "task_queue.h"

#include <utility>

namespace vellicor {

void TaskQueue::queueOnMainThread(std::function<void()> task) {
    const std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

void TaskQueue::drain() {
    for (;;) {
        std::function<void()> task;
        {
            const std::lock_guard lock(mutex_);
            if (tasks_.empty())
                return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();  // outside the lock: a task may queue the next one
    }
}

}  // namespace vellicor
