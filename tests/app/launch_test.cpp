// The first activation comes right after launch, exactly once, whether or not the platform
// reports the window as active; later activations follow the platform's reports.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <vector>

#include "app_test_support.h"
#include "launch_activation.h"

namespace vellicor::test {
namespace {

struct Step {
    bool windowShown;  // else a state change
    Qt::ApplicationState state;
};

struct LaunchCase {
    const char* what;
    std::vector<Step> steps;
    int activations;
};
void PrintTo(const LaunchCase& c, std::ostream* out) {
    *out << c.what;
}

class Launch : public ::testing::TestWithParam<LaunchCase> {};

constexpr Step shown(Qt::ApplicationState state) {
    return {true, state};
}
constexpr Step changed(Qt::ApplicationState state) {
    return {false, state};
}

TEST_P(Launch, ActivatesOncePerBecomingActive) {
    LaunchActivation launch;
    int activations = 0;
    for (const Step& step : GetParam().steps) {
        activations +=
            step.windowShown ? launch.windowShown(step.state) : launch.stateChanged(step.state);
    }
    EXPECT_EQ(activations, GetParam().activations);
}

INSTANTIATE_TEST_SUITE_P(
    Platforms, Launch,
    ::testing::Values(LaunchCase{"NeverReportsActive", {shown(Qt::ApplicationInactive)}, 1},
                      LaunchCase{"ReportsActiveAfterTheWindowShows",
                                 {shown(Qt::ApplicationInactive), changed(Qt::ApplicationActive)},
                                 1},
                      LaunchCase{"ReportsActiveBeforeTheWindowShows",
                                 {changed(Qt::ApplicationActive), shown(Qt::ApplicationActive)},
                                 1},
                      LaunchCase{"AlreadyActiveWhenShown", {shown(Qt::ApplicationActive)}, 1},
                      LaunchCase{"SwitchingAwayAndBack",
                                 {shown(Qt::ApplicationInactive), changed(Qt::ApplicationActive),
                                  changed(Qt::ApplicationInactive), changed(Qt::ApplicationActive),
                                  changed(Qt::ApplicationHidden), changed(Qt::ApplicationActive)},
                                 3},
                      LaunchCase{"LeftBeforeTheLaunchReportCame",
                                 {shown(Qt::ApplicationInactive), changed(Qt::ApplicationHidden),
                                  changed(Qt::ApplicationActive)},
                                 2},
                      LaunchCase{"ShownTwice",
                                 {shown(Qt::ApplicationInactive), shown(Qt::ApplicationInactive)},
                                 1}),
    [](const auto& test) { return std::string(test.param.what); });

TEST(LaunchedApplication, FetchesOnceAtLaunch) {
    Workspace workspace;
    workspace.writeWords(kWords);
    LogCapture log;
    RunningApp app(settingsFor(workspace));
    ASSERT_TRUE(app.waitForFetches(1));
    // Offscreen, the platform reports the window active a moment later; that is the same launch.
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }, kPatience));
    QCoreApplication::processEvents();
    EXPECT_EQ(log.lines().count(QStringLiteral("Frage um Screenshot")), 1);
    EXPECT_EQ(app.fetchesEnded(), 1);
}

}  // namespace
}  // namespace vellicor::test
