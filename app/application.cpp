#include "application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHash>
#include <QStringList>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "main_window.h"

namespace vellicor {

namespace {

void nameApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("vellicor-helper"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELLICOR_VERSION));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Vellicor Helper"));
}

// The options that QGuiApplication and QApplication take for themselves (with the number of values
// each takes). The settings are read before the application object exists, so these are set aside
// here and left for it.
QStringList withoutQtOptions(const QStringList& arguments) {
    static const QHash<QString, int> qtOptions{
        {QStringLiteral("platform"), 1},        {QStringLiteral("platformpluginpath"), 1},
        {QStringLiteral("platformtheme"), 1},   {QStringLiteral("plugin"), 1},
        {QStringLiteral("qwindowgeometry"), 1}, {QStringLiteral("qwindowicon"), 1},
        {QStringLiteral("qwindowtitle"), 1},    {QStringLiteral("reverse"), 0},
        {QStringLiteral("session"), 1},         {QStringLiteral("display"), 1},
        {QStringLiteral("geometry"), 1},        {QStringLiteral("name"), 1},
        {QStringLiteral("title"), 1},           {QStringLiteral("visual"), 1},
        {QStringLiteral("style"), 1},           {QStringLiteral("stylesheet"), 1},
        {QStringLiteral("widgetcount"), 0},     {QStringLiteral("nograb"), 0},
        {QStringLiteral("dograb"), 0},          {QStringLiteral("sync"), 0}};
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--")) {
            kept += arguments.mid(i);
            break;
        }
        // Qt's own options have a single dash; ours have two.
        if (i > 0 && argument.startsWith(QLatin1Char('-')) &&
            !argument.startsWith(QLatin1String("--"))) {
            const auto found = qtOptions.constFind(argument.mid(1));
            if (found != qtOptions.cend()) {
                i += *found;
                continue;
            }
        }
        kept += argument;
    }
    return kept;
}

}  // namespace

Application::Application(AppSettings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)) {}

Application::~Application() = default;

bool Application::launch() {
    // The board scan's geometry stays the device frame's whatever the window's size.
    window_ = std::make_unique<MainWindow>(settings_);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            &Application::applicationStateChanged);
    window_->show();

    if (launch_.windowShown(QGuiApplication::applicationState()))
        becameActive();
    return true;
}

void Application::applicationStateChanged(Qt::ApplicationState state) {
    if (launch_.stateChanged(state))
        becameActive();
}

void Application::becameActive() {
    window_->readNewestPhoto();
}

int applicationMain(int argc, char* argv[]) {
    // The options are read before anything needs a display: help, the version and a usage error
    // are answered on any machine, with no window system at all.
    AppSettings settings;
    {
        QCoreApplication reader(argc, argv);
        nameApplication();
        if (const auto status =
                readAppSettings(withoutQtOptions(QCoreApplication::arguments()), &settings)) {
            return *status;
        }
    }
    QApplication app(argc, argv);
    nameApplication();
    // Log lines carry their text alone (QT_MESSAGE_PATTERN still overrides).
    qSetMessagePattern(QStringLiteral("%{message}"));
    auto delegate = std::make_unique<Application>(std::move(settings));
    delegate->launch();
    const int status = QApplication::exec();
    // The window is closed: the player is done. A dictionary still loading or a picture still
    // decoding (asked to stop as the application quit) would hold the process for seconds in the
    // destructors that wait for them, and neither has anything to keep, so the process ends here
    // without waiting. Nothing written can be cut short: the game files are saved whole on the
    // main thread, each save ended before the event loop went on, and the loop has returned.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

}  // namespace vellicor
