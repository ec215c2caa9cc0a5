// startBeside: the thread runs its body, and once it runs it may go wherever its starter may,
// not only where it was kept at its start.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "beside_thread.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace vellicor {
namespace {

TEST(BesideThread, RunsItsBodyWithItsStartersProcessors) {
#if defined(__linux__)
    cpu_set_t starter;
    ASSERT_EQ(sched_getaffinity(0, sizeof starter, &starter), 0);
#endif
    // Started one after another, and each from a thread started so: the set taken back is the
    // starter's, whatever processor each starts on.
    for (int round = 0; round < 8; ++round) {
        std::atomic<bool> ran = false;
#if defined(__linux__)
        cpu_set_t seen;
        CPU_ZERO(&seen);
#endif
        std::thread outer = startBeside([&] {
            std::thread inner = startBeside([&] {
#if defined(__linux__)
                sched_getaffinity(0, sizeof seen, &seen);
#endif
                ran = true;
            });
            inner.join();
        });
        outer.join();
        EXPECT_TRUE(ran);
#if defined(__linux__)
        EXPECT_TRUE(CPU_EQUAL(&seen, &starter)) << "round " << round << ": " << CPU_COUNT(&seen)
                                                << " of " << CPU_COUNT(&starter) << " processors";
#endif
    }
}

}  // namespace
}  // namespace vellicor
