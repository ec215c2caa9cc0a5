// Decides which application-state changes count as the application becoming active. The first
// activation must come right after launch even where the platform never reports the window as
// active (offscreen, an X server without a window manager), and must not come twice where it
// does. A platform that never reports the launch must not cost the player's first real
// activation either: the launch's report is awaited only for a moment. Plain logic; main thread.
#pragma once

#include <Qt>
#include <chrono>

namespace vellicor {

class LaunchActivation {
  public:
    using Clock = std::chrono::steady_clock;
    // How long after the window shows an activation still counts as the launch's own report.
    static constexpr std::chrono::milliseconds kLaunchReportWindow{1500};

    // The window has been shown for the first time, the application being in state. True when
    // this is the launch activation (the platform has not reported one yet).
    bool windowShown(Qt::ApplicationState state, Clock::time_point now = Clock::now());

    // The platform reports a new state. True when it is an activation to act on: not the report
    // of the launch activation that windowShown already stood in for.
    bool stateChanged(Qt::ApplicationState state, Clock::time_point now = Clock::now());

  private:
    bool activatedOnce_ = false;
    bool launchReportPending_ = false;  // windowShown acted; the platform's report is still due
    Clock::time_point shownAt_{};
};

}  // namespace vellicor
