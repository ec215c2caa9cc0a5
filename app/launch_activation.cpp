#include "launch_activation.h"

namespace vellicor {

bool LaunchActivation::windowShown(Qt::ApplicationState state, Clock::time_point now) {
    if (activatedOnce_)
        return false;  // the platform's report came first and was acted on
    activatedOnce_ = true;
    // Unless the application is active already, the platform may still report the launch
    // activation; that report must not fetch a second time.
    launchReportPending_ = state != Qt::ApplicationActive;
    shownAt_ = now;
    return true;
}

bool LaunchActivation::stateChanged(Qt::ApplicationState state, Clock::time_point now) {
    if (state != Qt::ApplicationActive) {
        // Leaving: whatever comes next is a return to the application, not the launch.
        launchReportPending_ = false;
        return false;
    }
    if (launchReportPending_) {
        launchReportPending_ = false;
        // Long after the launch it is the player coming back, on a platform that never reported
        // the launch (the window shown while the application was inactive).
        if (now - shownAt_ < kLaunchReportWindow)
            return false;
    }
    activatedOnce_ = true;
    return true;
}

}  // namespace vellicor
