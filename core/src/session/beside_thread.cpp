#include "beside_thread.h"

#include <atomic>
#include <memory>
#include <utility>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <pthread.h>
#include <sched.h>
#define VELLICOR_PLACES_THREADS 1
#else
#define VELLICOR_PLACES_THREADS 0
#endif

namespace vellicor {

#if VELLICOR_PLACES_THREADS

std::thread startBeside(std::function<void()> body) {
    cpu_set_t starter;
    const int here = sched_getcpu();
    if (sched_getaffinity(0, sizeof starter, &starter) != 0 || here < 0 ||
        !CPU_ISSET(here, &starter) || CPU_COUNT(&starter) < 2) {
        return std::thread(std::move(body));
    }
    // The thread takes its starter's processors back only once it is kept off this one, or its
    // own would be the narrower set for good.
    auto placed = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([placed, starter, body = std::move(body)] {
        placed->wait(false);
        pthread_setaffinity_np(pthread_self(), sizeof starter, &starter);
        body();
    });
    cpu_set_t elsewhere = starter;
    CPU_CLR(here, &elsewhere);
    // Refused (another program narrowed the set meanwhile, say): it starts as any thread does.
    pthread_setaffinity_np(thread.native_handle(), sizeof elsewhere, &elsewhere);
    placed->store(true);
    placed->notify_one();
    return thread;
}

#else

std::thread startBeside(std::function<void()> body) {
    return std::thread(std::move(body));
}

#endif

}  // namespace vellicor
