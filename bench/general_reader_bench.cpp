// How long the general reader takes to locate and read the board of a real 1125 x 2436 screenshot
// (the busiest shared one: most claimed and tilted tiles) and of 750 x 1334 ones, the decoded
// picture given and with the file's decoding, and the decoding alone; beside them the default
// reader and auto on a 640 x 1136 screenshot. Needs the build's folder of real screenshots.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QString>
#include <filesystem>
#include <string>

#include "vellicor/platform/picture_file.h"
#include "vellicor/platform/screenshot_file.h"
#include "vellicor/reading/board.h"

namespace vellicor {
namespace {

const std::string kScreens = VELLICOR_SCREENS_DIR;
const DeviceProfile kProfile{320, 568, 2};

QString pathOf(const char* file) {
    return QString::fromStdString(kScreens + "/" + file);
}

QImage decoded(const char* file) {
    return QImage(pathOf(file)).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

void readOne(benchmark::State& state, const char* file, reading::ReaderChoice choice) {
    const QImage image = decoded(file);
    if (image.isNull()) {
        state.SkipWithError("no real screenshots: configure with -DVELLICOR_SCREENS_DIR");
        return;
    }
    const ImageView view = viewOf(image);
    for (auto _ : state) {
        reading::Board board = reading::readBoard(view, kProfile, choice);
        benchmark::DoNotOptimize(board);
    }
}

// The file read and decoded without Qt, then its board read, as the command-line tool does.
void readWithDecoding(benchmark::State& state, const char* file, reading::ReaderChoice choice) {
    const std::filesystem::path path = kScreens + "/" + file;
    for (auto _ : state) {
        const PictureFile picture = readPictureFile(path, kProfile, SizePolicy::AnySize);
        if (picture.status != PictureFile::Status::Accepted) {
            state.SkipWithError("no real screenshots: configure with -DVELLICOR_SCREENS_DIR");
            return;
        }
        reading::Board board = reading::readBoard(picture.pixels.view(), kProfile, choice);
        benchmark::DoNotOptimize(board);
    }
}

// The file's reading and decoding alone, as the reading gets it.
void decodeOnly(benchmark::State& state, const char* file) {
    const std::filesystem::path path = kScreens + "/" + file;
    for (auto _ : state) {
        const PictureFile picture = readPictureFile(path, kProfile, SizePolicy::AnySize);
        if (picture.status != PictureFile::Status::Accepted) {
            state.SkipWithError("no real screenshots: configure with -DVELLICOR_SCREENS_DIR");
            return;
        }
        benchmark::DoNotOptimize(picture.pixels.first);
    }
}

// The same as a QImage, as the application gets it.
void decodeAsQImage(benchmark::State& state, const char* file) {
    const QString path = pathOf(file);
    for (auto _ : state) {
        const ScreenshotFile screenshot = readScreenshot(path, kProfile, SizePolicy::AnySize);
        if (screenshot.status != ScreenshotFile::Status::Accepted) {
            state.SkipWithError("no real screenshots: configure with -DVELLICOR_SCREENS_DIR");
            return;
        }
        benchmark::DoNotOptimize(screenshot.image.constBits());
    }
}

// Qt's own reader and conversion, for the record.
void decodeByQt(benchmark::State& state, const char* file) {
    for (auto _ : state) {
        const QImage image = decoded(file);
        benchmark::DoNotOptimize(image.constBits());
    }
}

constexpr const char* kBusiestTall = "devices/device-1125x2436-02.png";
constexpr const char* kDefaultShot = "default-640x1136-01.png";
constexpr const char* kMiddleOpaque = "devices/device-750x1334-01.png";  // RGB
constexpr const char* kMiddleAlpha = "devices/device-750x1334-09.png";   // RGBA, all opaque

BENCHMARK_CAPTURE(readOne, General1125x2436, kBusiestTall, reading::ReaderChoice::General)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readWithDecoding, General1125x2436Decoded, kBusiestTall,
                  reading::ReaderChoice::General)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeOnly, Decode1125x2436, kBusiestTall)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeAsQImage, Decode1125x2436AsQImage, kBusiestTall)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeByQt, Decode1125x2436ByQt, kBusiestTall)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeOnly, Decode750x1334Rgb, kMiddleOpaque)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeOnly, Decode750x1334Rgba, kMiddleAlpha)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readWithDecoding, General750x1334RgbDecoded, kMiddleOpaque,
                  reading::ReaderChoice::General)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readWithDecoding, General750x1334RgbaDecoded, kMiddleAlpha,
                  reading::ReaderChoice::General)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readOne, Default640x1136, kDefaultShot, reading::ReaderChoice::Default)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readOne, Auto640x1136, kDefaultShot, reading::ReaderChoice::Auto)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readWithDecoding, Auto640x1136Decoded, kDefaultShot, reading::ReaderChoice::Auto)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellicor

BENCHMARK_MAIN();
