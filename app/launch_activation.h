// Decides which application-state changes count as the application becoming active. The first
// activation must come right after launch even where the platform never reports the window as
// active (offscreen, an X server without a window manager), and must not come twice where it
// does. Plain logic; main thread.
#pragma once

#include <Qt>

namespace vellicor {

class LaunchActivation {
  public:
    // The window has been shown for the first time, the application being in state. True when
    // this is the launch activation (the platform has not reported one yet).
    bool windowShown(Qt::ApplicationState state);

    // The platform reports a new state. True when it is an activation to act on: not the report
    // of the launch activation that windowShown already stood in for.
    bool stateChanged(Qt::ApplicationState state);

  private:
    bool activatedOnce_ = false;
    bool launchReportPending_ = false;  // windowShown acted; the platform's report is still due
};

}  // namespace vellicor
