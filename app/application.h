// Application: the application's life. It creates the window and the main screen controller at
// launch and asks the controller for the newest screenshot each time the application becomes
// active, the first time right after launch. Main thread only; owns the window and controller.
#pragma once

#include <QObject>
#include <memory>

#include "app_settings.h"
#include "launch_activation.h"

class QWidget;

namespace vellicor {

class MainWindow;

class Application : public QObject {
    Q_OBJECT
  public:
    explicit Application(AppSettings settings, QObject* parent = nullptr);
    ~Application() override;

    // application:didFinishLaunchingWithOptions: builds and shows the window, then runs the
    // launch activation. Needs a QApplication.
    bool launch();

    // becameActive:
    void becameActive();

    [[nodiscard]] QWidget* window() const { return window_.get(); }
    [[nodiscard]] MainWindow* viewController() const { return viewController_.get(); }

  private:
    void applicationStateChanged(Qt::ApplicationState state);

    AppSettings settings_;
    LaunchActivation launch_;
    std::unique_ptr<MainWindow> viewController_;  // outlives the window's widgets
    std::unique_ptr<QWidget> window_;
};

// The program entry: UIApplicationMain with Application. Returns the exit status.
int applicationMain(int argc, char* argv[]);

}  // namespace vellicor
