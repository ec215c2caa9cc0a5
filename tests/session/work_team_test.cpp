// WorkTeam: each job of a task runs once, the helpers beside the caller, also once the helpers
// have been let go (release) and a later task has to start new ones.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <latch>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

#include "work_team.h"

namespace vellicor {
namespace {

enum class Step {
    Run,               // a task of jobs that cannot end unless a helper runs beside the caller
    Release,           // the helpers let go between tasks
    ReleaseFromATask,  // asked by a helper's job while its task runs: nothing happens
};

struct TeamCase {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const TeamCase& c, std::ostream* os) {
    *os << c.name;
}

class WorkTeamRelease : public ::testing::TestWithParam<TeamCase> {};

struct TaskRun {
    std::vector<int> ran;                  // how often each job ran
    std::vector<std::thread::id> helpers;  // the threads besides the caller's that ran a job
};

// job(0), which the caller takes first, waits until job 1 has started: the task ends only if a
// helper runs job 1 beside it. With releaseInside, job 1 (a helper's, then) asks to let the
// helpers go.
TaskRun runSideBySide(WorkTeam& team, std::size_t count, bool releaseInside) {
    std::vector<std::atomic<int>> ran(count);
    std::latch secondStarted(1);
    std::mutex helpersMutex;
    TaskRun run;
    const std::thread::id caller = std::this_thread::get_id();
    team.run(count, [&](std::size_t i) {
        if (i == 1) {
            secondStarted.count_down();
            if (releaseInside)
                team.release();
        }
        if (i == 0)
            secondStarted.wait();
        ++ran[i];
        if (std::this_thread::get_id() != caller) {
            const std::lock_guard lock(helpersMutex);
            run.helpers.push_back(std::this_thread::get_id());
        }
    });
    for (const std::atomic<int>& n : ran)
        run.ran.push_back(n.load());
    return run;
}

TEST_P(WorkTeamRelease, EveryJobRunsOnceWithHelpersBesideTheCaller) {
    constexpr std::size_t kJobs = 24;
    WorkTeam team(3);
    // The helpers that ran jobs before the last release: let go, none of them runs one after it.
    std::vector<std::thread::id> letGo;
    std::vector<std::thread::id> current;
    for (const Step step : GetParam().steps) {
        if (step == Step::Release) {
            team.release();
            letGo.insert(letGo.end(), current.begin(), current.end());
            current.clear();
            continue;
        }
        const TaskRun run = runSideBySide(team, kJobs, step == Step::ReleaseFromATask);
        EXPECT_EQ(run.ran, std::vector<int>(kJobs, 1));
        for (const std::thread::id helper : run.helpers) {
            EXPECT_EQ(std::count(letGo.begin(), letGo.end(), helper), 0)
                << "a helper let go ran a job of a later task";
        }
        current.insert(current.end(), run.helpers.begin(), run.helpers.end());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Teams, WorkTeamRelease,
    ::testing::Values(
        TeamCase{"NeverLetGo", {Step::Run, Step::Run}},
        TeamCase{"LetGoBeforeAnyTask", {Step::Release, Step::Run}},
        TeamCase{"LetGoAfterATask", {Step::Run, Step::Release, Step::Run}},
        TeamCase{"LetGoTwiceInARow", {Step::Run, Step::Release, Step::Release, Step::Run}},
        TeamCase{"LetGoAfterEveryTask",
                 {Step::Run, Step::Release, Step::Run, Step::Release, Step::Run, Step::Release}},
        TeamCase{"AskedFromInsideATask", {Step::ReleaseFromATask, Step::Run}}),
    [](const ::testing::TestParamInfo<TeamCase>& tested) { return tested.param.name; });

}  // namespace
}  // namespace vellicor
