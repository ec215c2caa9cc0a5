// Moving a thread off its owner's processor.
//
// A virtual machine's idle processors often look busy to the scheduler (their virtual CPUs are
// reported preempted while they halt), so it queues a new thread on the processor of the thread
// that started it, where it waits for that one's time slice to end: a millisecond or two, longer
// than a command's whole answer, and then it takes the processor from it rather than run beside
// it. A thread kept off the owner's processor starts on another one at once.
#pragma once

#include <thread>

namespace vellicor {

// Keeps thread, for the rest of its life, off the processor the calling thread runs on now (its
// other processors stay its own). For a short-lived helper whose work the caller will wait for
// while it works itself. Nothing where only one processor is allowed or the system cannot say.
// The thread must not have ended: the system then knows it no more, and the C library would
// take the call for one about the caller itself.
void keepOffThisProcessor(std::thread& thread);

}  // namespace vellicor
