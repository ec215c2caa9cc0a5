// A thread that starts at once beside the one that starts it.
//
// A virtual machine's idle processors often look busy to the scheduler (their virtual CPUs are
// reported preempted while they halt), so it queues a new thread on its starter's processor,
// where it waits for the starter's time slice to end: a millisecond or two, longer than a
// command's whole answer, and then it takes the starter's processor from it rather than run
// beside it. Kept off the starter's processor until it runs, the thread starts on another one at
// once; it may then go anywhere the starter may.
#pragma once

#include <functional>
#include <thread>

namespace vellicor {

std::thread startBeside(std::function<void()> body);

}  // namespace vellicor
