// Application: the application's life. It creates the main window at launch and asks it for the
// album's newest screenshot each time the application becomes active, the first time right after
// launch. Main thread only; owns the window.
#pragma once

#include <QObject>
#include <memory>

#include "app_settings.h"
#include "launch_activation.h"

namespace vellicor {

class MainWindow;

class Application : public QObject {
    Q_OBJECT
  public:
    explicit Application(AppSettings settings, QObject* parent = nullptr);
    ~Application() override;

    // Builds and shows the window, then runs the launch activation. Needs a QApplication.
    bool launch();

    // The application became active: the window reads the album's newest picture.
    void becameActive();

    [[nodiscard]] MainWindow* window() const { return window_.get(); }

  private:
    void applicationStateChanged(Qt::ApplicationState state);

    AppSettings settings_;
    LaunchActivation launch_;
    std::unique_ptr<MainWindow> window_;
};

// The program entry: reads the options, launches the Application and runs the event loop.
// Returns the exit status.
int applicationMain(int argc, char* argv[]);

}  // namespace vellicor
