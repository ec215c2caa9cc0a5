// How long the board reading takes for one 640 x 1136 screenshot: the reading alone from a decoded
// image, and with the file's decoding. The picture is a real screenshot when the build was given
// a folder of them, else a painted board written to a temporary PNG.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>
#include <vector>

#include "screenshot_painter.h"
#include "vellicor/board_reading.h"
#include "vellicor/platform/screenshot_file.h"

namespace vellicor {
namespace {

const DeviceProfile kProfile{320, 568, 2};

class DiscardingReceiver : public BoardReceiver {
  public:
    void setBoardBackgroundColor(const OptionalColor& color) override {
        benchmark::DoNotOptimize(color);
    }
    void setRootBackgroundColor(const OptionalColor& color) override {
        benchmark::DoNotOptimize(color);
    }
    void setWertigkeiten(const std::vector<int>* values) override {
        benchmark::DoNotOptimize(values->data());
    }
    void setColors(const std::vector<Color>* colors) override {
        benchmark::DoNotOptimize(colors->data());
    }
    void setCharacters(const std::vector<std::string>* letters) override {
        benchmark::DoNotOptimize(letters->data());
    }
};

QString paintedScreenshot() {
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("painted-640x1136.png"));
    testing::ScreenshotPainter painter(kProfile);
    painter.paintBoard("BNETS/SKPCN/SMTPH/SNJTV/FVPAA", "rbbrR/bbrbr/Bbggr/bggrg/rggbb");
    const QImage image(painter.bytes().data(), painter.width(), painter.height(),
                       static_cast<qsizetype>(painter.stride()),
                       QImage::Format_RGBA8888_Premultiplied);
    if (!folder.isValid() || !image.save(path, "PNG"))
        return {};
    return path;
}

QString screenshotPath() {
    static const QString path = [] {
        const std::string screens = VELLICOR_SCREENS_DIR;
        if (!screens.empty()) {
            return QString::fromStdString(screens + "/default-640x1136-01.png");
        }
        return paintedScreenshot();
    }();
    return path;
}

void BM_ReadBoardFromDecodedImage(benchmark::State& state) {
    const ScreenshotFile file = readScreenshot(screenshotPath(), kProfile);
    if (file.status != ScreenshotFile::Status::Accepted) {
        state.SkipWithError(file.error.toStdString().c_str());
        return;
    }
    const ImageView view = viewOf(file.image);
    DiscardingReceiver receiver;
    for (auto _ : state)
        startCheckWithImage(&view, kProfile, receiver);
    state.SetLabel(screenshotPath().toStdString());
}
BENCHMARK(BM_ReadBoardFromDecodedImage)->Unit(benchmark::kMicrosecond);

void BM_DecodeAndReadBoard(benchmark::State& state) {
    const QString path = screenshotPath();
    DiscardingReceiver receiver;
    for (auto _ : state) {
        const ScreenshotFile file = readScreenshot(path, kProfile);
        if (file.status != ScreenshotFile::Status::Accepted) {
            state.SkipWithError(file.error.toStdString().c_str());
            break;
        }
        const ImageView view = viewOf(file.image);
        startCheckWithImage(&view, kProfile, receiver);
    }
    state.SetLabel(path.toStdString());
}
BENCHMARK(BM_DecodeAndReadBoard)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellicor

BENCHMARK_MAIN();
