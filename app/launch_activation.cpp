#include "launch_activation.h"

namespace vellicor {

bool LaunchActivation::windowShown(Qt::ApplicationState state) {
    if (activatedOnce_)
        return false;  // the platform's report came first and was acted on
    activatedOnce_ = true;
    // Unless the application is active already, the platform may still report the launch
    // activation; that report must not fetch a second time.
    launchReportPending_ = state != Qt::ApplicationActive;
    return true;
}

bool LaunchActivation::stateChanged(Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive) {
        // Leaving: whatever comes next is a return to the application, not the launch.
        launchReportPending_ = false;
        return false;
    }
    if (launchReportPending_) {
        launchReportPending_ = false;
        return false;
    }
    activatedOnce_ = true;
    return true;
}

}  // namespace vellicor
