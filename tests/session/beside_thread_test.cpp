// keepOffThisProcessor: the thread runs its work off the caller's processor, on every other
// processor it had, and keeps its only one.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "beside_thread.h"

#if defined(__linux__)
#include <sched.h>

namespace vellicor {
namespace {

// The first count processors of set (all of them for 0).
cpu_set_t firstOf(const cpu_set_t& set, int count) {
    cpu_set_t first;
    CPU_ZERO(&first);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && (count == 0 || taken < count); ++cpu) {
        if (CPU_ISSET(cpu, &set)) {
            CPU_SET(cpu, &first);
            ++taken;
        }
    }
    return first;
}

TEST(BesideThread, AThreadKeptOffRunsOnItsOtherProcessors) {
    cpu_set_t whole;
    ASSERT_EQ(sched_getaffinity(0, sizeof whole, &whole), 0);
    // One processor, every one the test may use, two of them (on a machine of more than one).
    for (const int count : {1, 0, 2}) {
        const cpu_set_t given = firstOf(whole, count);
        if (count != 1 && CPU_COUNT(&given) < 2)
            break;
        ASSERT_EQ(sched_setaffinity(0, sizeof given, &given), 0);
        std::atomic<bool> kept = false;
        cpu_set_t seen;
        CPU_ZERO(&seen);
        std::thread thread([&] {
            kept.wait(false);
            sched_getaffinity(0, sizeof seen, &seen);
        });
        // The caller held on one processor, so that "this processor" stays one.
        const cpu_set_t here = firstOf(given, 1);
        ASSERT_EQ(sched_setaffinity(0, sizeof here, &here), 0);
        keepOffThisProcessor(thread);
        kept = true;
        kept.notify_one();
        thread.join();
        cpu_set_t expected = given;
        if (CPU_COUNT(&given) > 1)
            CPU_XOR(&expected, &given, &here);
        EXPECT_TRUE(CPU_EQUAL(&seen, &expected)) << count << " given: " << CPU_COUNT(&seen)
                                                 << " processors, not " << CPU_COUNT(&expected);
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof whole, &whole), 0);
}

}  // namespace
}  // namespace vellicor
#endif
