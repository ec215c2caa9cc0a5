// Shared pieces of the application tests: a temporary album and word-list folder, painted
// screenshots, a running application, and a capture of the log lines. Main thread only.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>

#include "app_settings.h"
#include "application.h"
#include "game_controller.h"
#include "main_window.h"
#include "sample_painter.h"

class QMessageBox;

// Readable failure messages for the Qt values that the tests compare.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QSize& size, std::ostream* out) {
    *out << size.width() << "x" << size.height();
}

namespace vellicor::test {

// The board of the activation tests and its words. Value classes: r 2, g 1, others 0.
//   C r  A g  T b  S g  D R
//   O g  G r  E b  R b  B g
//   N B  I g  L r  U b  M b
//   P b  H b  Y g  K r  W b
//   F b  V b  J b  Q b  X g
inline const PaintedBoard kBoard{QStringLiteral("CATSD/OGERB/NILUM/PHYKW/FVJQX"),
                                 QStringLiteral("rgbgR/grbbg/Bgrbb/bbgrb/bbbbg")};
// glib 6, cog 5, cats 4 (twice: the list holds it twice), cat 3, ab 2; ten scores 0 and tree
// cannot be spelled: neither is listed.
inline const QStringList kWords{
    QStringLiteral("cat"), QStringLiteral("cats"), QStringLiteral("ten"),  QStringLiteral("glib"),
    QStringLiteral("cog"), QStringLiteral("tree"), QStringLiteral("cats"), QStringLiteral("ab")};

// ms; only a hang meets it: an ASan build beside a load on every core took 20 s for a fetch.
inline constexpr int kPatience = 180000;

// A temporary folder holding album/ and words/.
// Sets file's modification time to time, again until the system has put its status-change time
// (which moves in ticks of some milliseconds) past after, a status-change time in nanoseconds
// since 1970: the album then sees file arrive after the file that changed then. Returns file's.
std::int64_t setTimeArrivingAfter(const std::filesystem::path& file,
                                  std::filesystem::file_time_type time, std::int64_t after);

class Workspace {
  public:
    Workspace();
    [[nodiscard]] QString album() const;
    [[nodiscard]] QString words() const;
    void writeWords(const QStringList& words) const;
    // Writes image into the album as name, arriving after the others so far and modified seconds
    // after them, long enough ago that a picture the player opens since is newer.
    void addPicture(const QString& name, const QImage& image);

  private:
    QTemporaryDir dir_;
    int pictures_ = 0;
    std::int64_t lastArrival_ = 0;
};

// A screenshot of the device painted from board (fails the test when the painter cannot).
QImage paintedScreenshot(const PaintedBoard& board, const DeviceProfile& profile = {});

AppSettings settingsFor(const Workspace& workspace, const DeviceProfile& profile = {});

// The application launched on a workspace: the window shown and the launch activation started.
class RunningApp {
  public:
    explicit RunningApp(const AppSettings& settings);
    ~RunningApp();

    Application& application() { return *application_; }
    MainWindow& window() { return *application_->window(); }
    GameController& game();

    // Waits until fetches photo fetches have delivered since launch and the search that the last
    // board queued has run.
    bool waitForFetches(int fetches);
    bool waitForDictionary();
    // Until the best moves shown have their replies (which reorder them); true at once for words.
    bool waitForReplies();
    // One more activation, waited for.
    bool activate();
    // The album watcher is off after launch, so that only the test's activations fetch.
    void setAlbumWatched(bool watched);
    // Finds the window's action bound to keys and triggers it. (Key events sent offscreen do not
    // reach the shortcut map.) False when no action has those keys.
    bool press(const QKeySequence& keys);

    [[nodiscard]] int fetchesEnded() const { return fetchesEnded_; }
    // The table's rows as "word score".
    [[nodiscard]] QStringList rows();
    // The status line's text while it shows; empty while it is hidden.
    [[nodiscard]] QString status();

  private:
    std::unique_ptr<Application> application_;
    int fetchesEnded_ = 0;
};

// A test of the application launched on a workspace whose album holds one painted screenshot of
// kBoard. Tests that take a parameter add ::testing::WithParamInterface.
class BoardLaunch : public ::testing::Test {
  protected:
    // Writes words, adds the screenshot and launches; the launch fetch is under way.
    RunningApp& start(const QStringList& words = kWords);
    // The same, then waits for the dictionary and the launch fetch (the test fails when either
    // does not come).
    RunningApp& launch(const QStringList& words = kWords);

    Workspace workspace_;
    std::unique_ptr<RunningApp> app_;  // after the workspace: it ends first
};

// Visible message boxes titled title.
QList<QMessageBox*> visibleMessageBoxes(const QString& title);

// Collects the text of every qInfo line while it lives.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    [[nodiscard]] const QStringList& lines() const { return lines_; }

  private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text);
    QStringList lines_;
    QtMessageHandler previous_;
};

}  // namespace vellicor::test
