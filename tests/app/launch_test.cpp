// The first activation comes right after launch, exactly once, whether or not the platform
// reports the window as active; later activations follow the platform's reports.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <vector>

#include "app_test_support.h"
#include "launch_activation.h"

namespace vellicor::test {
namespace {

struct Step {
    bool windowShown;  // else a state change
    Qt::ApplicationState state;
    int atMs = 0;  // after the start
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
constexpr Step changed(Qt::ApplicationState state, int atMs = 10) {
    return {false, state, atMs};
}

TEST_P(Launch, ActivatesOncePerBecomingActive) {
    LaunchActivation launch;
    int activations = 0;
    const LaunchActivation::Clock::time_point start{};
    for (const Step& step : GetParam().steps) {
        const auto at = start + std::chrono::milliseconds(step.atMs);
        activations += step.windowShown ? launch.windowShown(step.state, at)
                                        : launch.stateChanged(step.state, at);
    }
    EXPECT_EQ(activations, GetParam().activations);
}

INSTANTIATE_TEST_SUITE_P(
    Platforms, Launch,
    ::testing::Values(
        LaunchCase{"NeverReportsActive", {shown(Qt::ApplicationInactive)}, 1},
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
        // Shown while inactive on a platform that never reports the launch: the
        // player's first real activation, a minute later, is not swallowed.
        LaunchCase{"NeverReportsTheLaunchThenThePlayerComes",
                   {shown(Qt::ApplicationInactive), changed(Qt::ApplicationActive, 60000)},
                   2},
        LaunchCase{
            "ShownTwice", {shown(Qt::ApplicationInactive), shown(Qt::ApplicationInactive)}, 1}),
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

// The options are read before anything asks for a display: on a machine with no window system a
// usage error is still exit status 2 with its sentence, and help and the version still print.
TEST(LaunchedProgram, AnswersTheCommandLineWithoutADisplay) {
    struct Case {
        QStringList arguments;
        int status;
        QString said;
    };
    const std::vector<Case> cases{
        {{QStringLiteral("--no-such-option")}, 2, QStringLiteral("no-such-option")},
        {{QStringLiteral("--frame"), QStringLiteral("320")}, 2, QStringLiteral("--frame")},
        {{QStringLiteral("stray")}, 2, QStringLiteral("stray")},
        {{QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("--bad")},
         2,
         QStringLiteral("bad")},
        {{QStringLiteral("--version")}, 0, QStringLiteral("vellicor-helper")},
    };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    for (const Case& c : cases) {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VELLICOR_HELPER_BINARY), c.arguments);
        ASSERT_TRUE(program.waitForFinished(kPatience)) << c.arguments.join(' ').toStdString();
        const QString said = QString::fromLocal8Bit(c.status == 0 ? program.readAllStandardOutput()
                                                                  : program.readAllStandardError());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << said.toStdString();
        EXPECT_EQ(program.exitCode(), c.status) << said.toStdString();
        EXPECT_TRUE(said.contains(c.said)) << said.toStdString();
    }
}

}  // namespace
}  // namespace vellicor::test
