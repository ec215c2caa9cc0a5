/*
 * Lays out a temporary album and word list, launches the application on them, and turns its
 * asynchronous work into waits that a test can assert on. A workspace must be filled before the
 * application is built, because its constructor launches at once. From then on a signal counts the
 * finished fetches, and the waits run the event loop until that count, the dictionary or the
 * searched replies are there. Rows are read only after such a wait, since late replies reorder
 * them.
 */
#include "app_test_support.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include <QAction>
#include <QLabel>

#include "board_view.h"
#include "main_window.h"
#include "picture_feed.h"
#include "results_model.h"
#include "tile_font.h"
#include "vellicor/platform/resources.h"

namespace vellicor::test {

Workspace::Workspace() {
    EXPECT_TRUE(dir_.isValid());
    QDir(dir_.path()).mkdir(QStringLiteral("album"));
    QDir(dir_.path()).mkdir(QStringLiteral("words"));
}

QString Workspace::album() const {
    return dir_.filePath(QStringLiteral("album"));
}
QString Workspace::words() const {
    return dir_.filePath(QStringLiteral("words"));
}

void Workspace::writeWords(const QStringList& words) const {
    QFile file(QDir(this->words()).filePath(QStringLiteral("test.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((words.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

// The status-change time cannot be set directly, so the loop rewrites the modification time until
// the system stamps a later one. With after 0 the first pass is enough. On failure after is
// returned unchanged, so the caller's last arrival never moves back.
std::int64_t setTimeArrivingAfter(const std::filesystem::path& file,
                                  std::filesystem::file_time_type time, std::int64_t after) {
    for (;;) {
        std::filesystem::last_write_time(file, time);
        struct stat status {};
        if (::stat(file.c_str(), &status) != 0) {
            ADD_FAILURE() << file << " cannot be read";
            return after;
        }
        // Widened before multiplying so the product is 64-bit: 5 s and 20 ns give 5000000020.
        const std::int64_t changed =
            static_cast<std::int64_t>(status.st_ctim.tv_sec) * 1'000'000'000 +
            status.st_ctim.tv_nsec;
        if (changed > after)
            return changed;
    }
}

void Workspace::addPicture(const QString& name, const QImage& image) {
    const QString path = QDir(album()).filePath(name);
    ASSERT_TRUE(image.save(path, "PNG"));
    // Modification times a second apart: the newest picture is the last one added.
    namespace fs = std::filesystem;
    const fs::path file(QFile::encodeName(path).toStdString());
    // The first picture is dated 999 s before now, the second 998 s, and so on.
    lastArrival_ = setTimeArrivingAfter(
        file, fs::file_time_type::clock::now() + std::chrono::seconds(++pictures_ - 1000),
        lastArrival_);
}

QImage paintedScreenshot(const PaintedBoard& board, const DeviceProfile& profile) {
    QString error;
    QImage image = paintScreenshot(board, profile, tileFont(resourcesFolder()), &error);
    EXPECT_FALSE(image.isNull()) << error.toStdString();
    return image;
}

AppSettings settingsFor(const Workspace& workspace, const DeviceProfile& profile) {
    AppSettings settings;
    settings.profile = profile;
    settings.albumFolder = workspace.album();
    settings.wordsFolder = workspace.words();
    settings.resourcesFolder = resourcesFolder();
    // The painted screenshots are made for the default reader's geometry and probes.
    settings.reader = reading::ReaderChoice::Default;
    settings.sizePolicy = SizePolicy::DeviceScreenshot;
    return settings;
}

RunningApp::RunningApp(const AppSettings& settings)
    : application_(std::make_unique<Application>(settings)) {
    // The window exists only once the application has launched; count from its signal then.
    application_->launch();
    QObject::connect(application_->window(), &MainWindow::photoFetchEnded,
                     [this] { ++fetchesEnded_; });
    // A picture a test adds would also reach the album watcher, whose own fetch could overtake
    // and stop the test's activation; tests activate by hand unless they watch.
    setAlbumWatched(false);
}

void RunningApp::setAlbumWatched(bool watched) {
    window().feed().setWatching(watched);
}

// The first enabled action with the keys wins; a disabled one is passed over, so false can also
// mean that it was disabled.
bool RunningApp::press(const QKeySequence& keys) {
    for (QAction* action : window().findChildren<QAction*>()) {
        if (action->shortcuts().contains(keys) && action->isEnabled()) {
            action->trigger();
            return true;
        }
    }
    return false;
}

QString RunningApp::status() {
    const QLabel* line = window().statusLine();
    return line->isVisibleTo(&window()) ? line->text() : QString();
}

RunningApp::~RunningApp() {
    // Reset here rather than left to the member's own destruction, which would come only after the
    // wait below.
    application_.reset();
    // Let the closing window's state changes pass before the next test launches its own.
    QTest::qWait(1);
}

RunningApp& BoardLaunch::start(const QStringList& words) {
    workspace_.writeWords(words);
    workspace_.addPicture(QStringLiteral("a.png"), paintedScreenshot(kBoard));
    app_ = std::make_unique<RunningApp>(settingsFor(workspace_));
    return *app_;
}

RunningApp& BoardLaunch::launch(const QStringList& words) {
    start(words);
    EXPECT_TRUE(app_->waitForDictionary());
    EXPECT_TRUE(app_->waitForFetches(1));
    return *app_;
}

GameController& RunningApp::game() {
    return window().controller();
}

// The count runs from launch, not from this call: after the launch's fetch, 2 waits for one more.
bool RunningApp::waitForFetches(int fetches) {
    const bool ended = QTest::qWaitFor([&] { return fetchesEnded_ >= fetches; }, kPatience);
    // The opponent's replies, searched aside, reorder the best moves when they come: the rows
    // are looked at once they have.
    return ended && waitForReplies();
}

bool RunningApp::waitForReplies() {
    const Session& session = game().session();
    return QTest::qWaitFor(
        [&] {
            // Only the first 20 rows are checked, and the count is read afresh on each poll. A row
            // holds the wait while its move has no searched reply and does not win; rows without a
            // move, or no rows at all, pass.
            for (std::size_t row = 0; row < std::min<std::size_t>(session.rowCount(), 20); ++row) {
                const Row shown = session.row(row);
                if (shown.move && !shown.move->replySearched && !shown.move->wins)
                    return false;
            }
            return true;
        },
        kPatience);
}

bool RunningApp::waitForDictionary() {
    const bool loaded = QTest::qWaitFor([&] { return game().dictionaryLoaded(); }, kPatience);
    QCoreApplication::sendPostedEvents();
    return loaded;
}

bool RunningApp::activate() {
    // Read before the activation, so that a fetch ending during the call still counts as the new
    // one.
    const int before = fetchesEnded_;
    application_->becameActive();
    return waitForFetches(before + 1);
}

QStringList RunningApp::rows() {
    // A wait that runs out fails the test but does not stop it: the rows are returned in their
    // present order.
    EXPECT_TRUE(waitForReplies());
    QStringList rows;
    const ResultsModel* model = window().resultsModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        rows << model->index(row, ResultsModel::kWordColumn).data().toString() + QLatin1Char(' ') +
                    model->index(row, ResultsModel::kScoreColumn).data().toString();
    }
    return rows;
}

QList<QMessageBox*> visibleMessageBoxes(const QString& title) {
    QList<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->isVisible() && box->windowTitle() == title)
            boxes << box;
    }
    return boxes;
}

namespace {
// Qt takes a plain function as handler, so the static handler finds the living capture through
// this pointer.
LogCapture* currentCapture = nullptr;
}

LogCapture::LogCapture() : previous_(qInstallMessageHandler(&LogCapture::handler)) {
    currentCapture = this;
}

LogCapture::~LogCapture() {
    // The old handler goes back first, so no message reaches this capture once the pointer is
    // cleared.
    qInstallMessageHandler(previous_);
    currentCapture = nullptr;
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext&, const QString& text) {
    // Other message types are dropped while a capture lives; nothing is passed on to the previous
    // handler.
    if (type == QtInfoMsg && currentCapture)
        currentCapture->lines_ << text;
}

}  // namespace vellicor::test
