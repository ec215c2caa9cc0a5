/*
 * Starts the program and turns application activations into looks at the newest photo.
 * applicationMain answers help and version requests with a QCoreApplication alone; otherwise it
 * reads the settings, lets the delegate build the window and runs the event loop. The delegate
 * owns the window and its view controller, and asks launch_ whether a state counts as an
 * activation.
 */
#include "qv_app_delegate.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>
#include <cstring>

#include "qv_view_controller.h"

namespace vellicor {

namespace {

void nameApplication() {
    QCoreApplication::setApplicationName(QStringLiteral("vellicor-helper"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELLICOR_VERSION));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Vellicor Helper"));
}

// Help and version need no display: answered before a QApplication would ask for one.
bool asksOnlyForText(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // What follows "--" is no option: with "-- --help" the result is false and the window
        // opens.
        if (std::strcmp(argument, "--") == 0)
            break;
        for (const char* option : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argument, option) == 0)
                return true;
        }
    }
    return false;
}

}  // namespace

QVAppDelegate::QVAppDelegate(AppSettings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)) {}

QVAppDelegate::~QVAppDelegate() = default;

bool QVAppDelegate::didFinishLaunching() {
    const int width = static_cast<int>(settings_.profile.frameWidth);
    const int height = static_cast<int>(settings_.profile.frameHeight);
    window_ = std::make_unique<QWidget>();
    window_->setWindowTitle(QStringLiteral("Vellicor Helper"));
    // The client area is the device's application frame, and the board scan's geometry with it.
    window_->setFixedSize(width, height);

    // Created before the connection below, because an activation dereferences it.
    viewController_ = std::make_unique<QVViewController>(settings_);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            &QVAppDelegate::applicationStateChanged);

    window_->show();
    viewController_->loadView(window_.get());

    // The application may already be active by now, with no further state change to come, so the
    // current state is checked once here.
    if (launch_.windowShown(QGuiApplication::applicationState()))
        applicationDidBecomeActive();
    return true;
}

void QVAppDelegate::applicationStateChanged(Qt::ApplicationState state) {
    if (launch_.stateChanged(state))
        applicationDidBecomeActive();
}

void QVAppDelegate::applicationDidBecomeActive() {
    viewController_->updateLastPhotoThumbnail();
}

int applicationMain(int argc, char* argv[]) {
    if (asksOnlyForText(argc, argv)) {
        QCoreApplication app(argc, argv);
        nameApplication();
        AppSettings unused;
        // Having a status or not, this path ends here and never opens a window; the settings read
        // are dropped.
        return readAppSettings(QCoreApplication::arguments(), &unused).value_or(0);
    }
    QApplication app(argc, argv);
    nameApplication();
    // Log lines carry their text alone (QT_MESSAGE_PATTERN still overrides).
    qSetMessagePattern(QStringLiteral("%{message}"));
    AppSettings settings;
    // A value is the exit status and ends the run before any window exists; no value means carry
    // on.
    if (const auto status = readAppSettings(QCoreApplication::arguments(), &settings)) {
        return *status;
    }
    // Declared after app, so it and its widgets are destroyed while the QApplication still exists,
    // as Qt requires.
    QVAppDelegate delegate(std::move(settings));
    delegate.didFinishLaunching();
    return QApplication::exec();
}

}  // namespace vellicor
