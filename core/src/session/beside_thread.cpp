#include "beside_thread.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <pthread.h>
#include <sched.h>
#define VELLICOR_PLACES_THREADS 1
#else
#define VELLICOR_PLACES_THREADS 0
#endif

namespace vellicor {

void keepOffThisProcessor(std::thread& thread) {
#if VELLICOR_PLACES_THREADS
    if (!thread.joinable())
        return;
    cpu_set_t allowed;
    if (pthread_getaffinity_np(thread.native_handle(), sizeof allowed, &allowed) != 0)
        return;
    const int here = sched_getcpu();
    if (here < 0 || !CPU_ISSET(here, &allowed) || CPU_COUNT(&allowed) < 2)
        return;
    CPU_CLR(here, &allowed);
    // Refused (another program narrowed the thread's processors meanwhile, say): it runs where
    // the scheduler puts it, as any thread does.
    pthread_setaffinity_np(thread.native_handle(), sizeof allowed, &allowed);
#else
    (void)thread;
#endif
}

}  // namespace vellicor
