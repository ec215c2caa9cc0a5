// From an activation to the results table filled, offscreen, with the bundled dictionary loaded:
// listing the album, then the board's search and the table. Warm, the newest picture is the one
// read already (when it landed, or at the activation before); for a new picture, its header, its
// decode and the board scan come first. Split into the album's part and the main thread's part as
// well. Each on the bundled sample (640 x 1136) and on an album holding a tall phone's screenshot
// (1125 x 2436, from the build's folder of real screenshots).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <chrono>
#include <filesystem>
#include <memory>

#include "app_settings.h"
#include "application.h"
#include "game_controller.h"
#include "main_window.h"
#include "picture_feed.h"
#include "results_model.h"
#include "screenshot_album.h"
#include "vellicor/platform/resources.h"

namespace vellicor {
namespace {

// An album of its own holding a copy of picture, whose time a benchmark may change.
QString albumOf(const QString& name, const QString& picture) {
    const QString made = QDir::temp().filePath(name);
    QDir().mkpath(made);
    const QString copy = QDir(made).filePath(QFileInfo(picture).fileName());
    QFile::remove(copy);
    QFile::copy(picture, copy);
    return made;
}

// The album of a tall phone: a copy of the shared screenshot.
QString tallPhoneAlbum() {
    static const QString folder =
        albumOf(QStringLiteral("vellicor-tall-phone-album"),
                QStringLiteral(VELLICOR_SCREENS_DIR "/devices/device-1125x2436-01.png"));
    return folder;
}

QString sampleAlbum() {
    static const QString folder = albumOf(
        QStringLiteral("vellicor-sample-album"),
        QDir(resourcesFolder()).filePath(QStringLiteral("sample-album/vellicor-sample.png")));
    return folder;
}

// state.range(0): 0 the bundled sample's album, 1 the tall phone's.
AppSettings sampleSettings(const benchmark::State& state) {
    AppSettings settings;
    settings.resourcesFolder = resourcesFolder();
    settings.wordsFolder = settings.resourcesFolder;
    settings.albumFolder = state.range(0) == 1 ? tallPhoneAlbum() : sampleAlbum();
    return settings;
}

// Makes the album's only picture a new one: its file written since the last look (a second later
// each time), so that the next look reads it whole.
void touchPicture(const AppSettings& settings) {
    namespace fs = std::filesystem;
    QString error;
    const QString newest = ScreenshotAlbum(settings.albumFolder).newestAsset(&error);
    const fs::path file(QFile::encodeName(newest).toStdString());
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(1));
}

// Runs the event loop until one fetch has delivered, then the search its board queued.
void waitForFetch(MainWindow& controller) {
    QEventLoop loop;
    QObject::connect(&controller, &MainWindow::photoFetchEnded, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::sendPostedEvents();
}

// The application launched on the sample album, its dictionary loaded and its launch fetch done.
class LaunchedSample {
  public:
    explicit LaunchedSample(const benchmark::State& state) : application_(sampleSettings(state)) {
        application_.launch();
        QObject::connect(&window(), &MainWindow::photoFetchEnded, [this] { ++fetchesEnded_; });
        GameController& game = window().controller();
        QEventLoop loop;
        QObject::connect(&game, &GameController::dictionaryLoadEnded, &loop, &QEventLoop::quit);
        QObject::connect(&window(), &MainWindow::photoFetchEnded, &loop, &QEventLoop::quit);
        while (!game.dictionaryLoaded() || fetchesEnded_ == 0)
            loop.exec();
        QCoreApplication::sendPostedEvents();
    }
    Application& application() { return application_; }
    MainWindow& window() { return *application_.window(); }
    int rows() { return window().resultsModel()->rowCount(); }

  private:
    Application application_;
    int fetchesEnded_ = 0;
};

void BM_ActivationToTableFilled(benchmark::State& state) {
    LaunchedSample app(state);
    for (auto _ : state) {
        app.application().becameActive();
        waitForFetch(app.window());
    }
    if (app.rows() == 0)
        state.SkipWithError("the sample board listed no words");
    state.counters["rows"] = app.rows();
}
BENCHMARK(BM_ActivationToTableFilled)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same when the newest picture is one the window has not read yet (no watcher had the time to
// read it, as when a screenshot lands just before the switch to the window).
void BM_ActivationOfANewPicture(benchmark::State& state) {
    LaunchedSample app(state);
    app.window().feed().setWatching(false);
    const AppSettings settings = sampleSettings(state);
    for (auto _ : state) {
        state.PauseTiming();
        touchPicture(settings);
        state.ResumeTiming();
        app.application().becameActive();
        waitForFetch(app.window());
    }
    if (app.rows() == 0)
        state.SkipWithError("the sample board listed no words");
    state.counters["rows"] = app.rows();
}
BENCHMARK(BM_ActivationOfANewPicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AlbumFetch(benchmark::State& state) {
    const AppSettings settings = sampleSettings(state);
    const ScreenshotAlbum album(settings.albumFolder);
    for (auto _ : state) {
        AlbumFetch fetch = album.fetchNewest(settings.profile, settings.sizePolicy);
        if (fetch.outcome != AlbumFetch::Outcome::Screenshot) {
            state.SkipWithError("the sample album holds no screenshot");
            break;
        }
        benchmark::DoNotOptimize(fetch.image.constBits());
    }
}
BENCHMARK(BM_AlbumFetch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The baseline of an activation: the album listing alone, which finds the newest picture.
void BM_AlbumListing(benchmark::State& state) {
    const AppSettings settings = sampleSettings(state);
    const ScreenshotAlbum album(settings.albumFolder);
    for (auto _ : state) {
        QString error;
        const QString newest = album.newestAsset(&error);
        if (newest.isEmpty()) {
            state.SkipWithError("the sample album holds no picture");
            break;
        }
        benchmark::DoNotOptimize(newest.constData());
    }
}
BENCHMARK(BM_AlbumListing)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_ScanAndSearch(benchmark::State& state) {
    LaunchedSample app(state);
    const AlbumFetch fetch =
        ScreenshotAlbum(sampleSettings(state).albumFolder)
            .fetchNewest(sampleSettings(state).profile, sampleSettings(state).sizePolicy);
    for (auto _ : state) {
        app.window().controller().showPicture(fetch.image);
        QCoreApplication::sendPostedEvents();
    }
    state.counters["rows"] = app.rows();
}
BENCHMARK(BM_ScanAndSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Launch until the window is shown and painted: it must not wait for the dictionary, whose load
// the next benchmark times.
void BM_LaunchToWindowShown(benchmark::State& state) {
    for (auto _ : state) {
        auto application = std::make_unique<Application>(sampleSettings(state));
        application->launch();
        QCoreApplication::processEvents();
        if (!application->window()->isVisible())
            state.SkipWithError("the window did not show");
        state.PauseTiming();
        application.reset();  // waits for the loading thread: not part of the launch
        state.ResumeTiming();
    }
}
// Each iteration waits for a whole load when the application closes: keep the count small.
BENCHMARK(BM_LaunchToWindowShown)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

void BM_LaunchToDictionaryLoaded(benchmark::State& state) {
    for (auto _ : state) {
        Application application(sampleSettings(state));
        application.launch();
        GameController& game = application.window()->controller();
        QEventLoop loop;
        QObject::connect(&game, &GameController::dictionaryLoadEnded, &loop, &QEventLoop::quit);
        if (!game.dictionaryLoaded())
            loop.exec();
    }
}
BENCHMARK(BM_LaunchToDictionaryLoaded)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

}  // namespace
}  // namespace vellicor

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    // The application's log lines would drown the figures.
    static const QtMessageHandler standard = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (type != QtInfoMsg)
                standard(type, context, text);
        });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
