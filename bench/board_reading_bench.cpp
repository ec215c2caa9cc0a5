// How long the board reading takes for one 640 x 1136 screenshot: the reading alone from a decoded
// image, and with the file's decoding. The picture is a real screenshot when the build was given
// a folder of them, else a painted board written to a temporary PNG.
#include <benchmark/benchmark.h>

#include <zlib.h>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "screenshot_painter.h"
#include "vellicor/platform/screenshot_file.h"
#include "vellicor/reading/board.h"

namespace vellicor {
namespace {

const DeviceProfile kProfile{320, 568, 2};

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
    for (auto _ : state)
        benchmark::DoNotOptimize(reading::readBoardDefault(view, kProfile).tiles.data());
    state.SetLabel(screenshotPath().toStdString());
}
BENCHMARK(BM_ReadBoardFromDecodedImage)->Unit(benchmark::kMicrosecond);

void BM_DecodeAndReadBoard(benchmark::State& state) {
    const QString path = screenshotPath();
    for (auto _ : state) {
        const ScreenshotFile file = readScreenshot(path, kProfile);
        if (file.status != ScreenshotFile::Status::Accepted) {
            state.SkipWithError(file.error.toStdString().c_str());
            break;
        }
        benchmark::DoNotOptimize(
            reading::readBoardDefault(viewOf(file.image), kProfile).tiles.data());
    }
    state.SetLabel(path.toStdString());
}
BENCHMARK(BM_DecodeAndReadBoard)->Unit(benchmark::kMillisecond);

// The floor of a PNG decode: inflating the file's image data alone, no unfiltering, no pixels.
void BM_InflateImageDataOnly(benchmark::State& state) {
    QFile file(screenshotPath());
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("the screenshot cannot be read");
        return;
    }
    const QByteArray png = file.readAll();
    const auto be32 = [&png](qsizetype at) {
        const auto* p = reinterpret_cast<const unsigned char*>(png.constData() + at);
        return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
               (std::uint32_t{p[2]} << 8) | p[3];
    };
    QByteArray data;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    for (qsizetype at = 8; at + 8 <= png.size();) {
        const std::uint32_t length = be32(at);
        const QByteArray type = png.mid(at + 4, 4);
        if (type == "IHDR") {
            width = be32(at + 8);
            height = be32(at + 12);
        } else if (type == "IDAT") {
            data += png.mid(at + 8, length);
        }
        at += 12 + static_cast<qsizetype>(length);
    }
    // Room for four channels: enough for any 8-bit truecolour picture and its filter bytes.
    std::vector<unsigned char> raw((std::size_t{width} * 4 + 1) * height);
    for (auto _ : state) {
        uLongf size = static_cast<uLongf>(raw.size());
        const int result =
            uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(data.constData()),
                       static_cast<uLong>(data.size()));
        if (result != Z_OK) {
            state.SkipWithError("the image data do not inflate");
            break;
        }
        benchmark::DoNotOptimize(raw.data());
    }
    state.SetLabel(screenshotPath().toStdString());
}
BENCHMARK(BM_InflateImageDataOnly)->Unit(benchmark::kMillisecond);

// The PNG decode alone, from the file's bytes in memory, every row.
void BM_DecodePng(benchmark::State& state) {
    QFile file(screenshotPath());
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("the screenshot cannot be read");
        return;
    }
    const QByteArray png = file.readAll();
    const std::span<const std::uint8_t> bytes(
        reinterpret_cast<const std::uint8_t*>(png.constData()),
        static_cast<std::size_t>(png.size()));
    for (auto _ : state) {
        const PictureFile picture = decodePicture(bytes, "shot.png", kProfile, SizePolicy::AnySize);
        if (picture.status != PictureFile::Status::Accepted) {
            state.SkipWithError("the PNG does not decode");
            break;
        }
        benchmark::DoNotOptimize(picture.pixels.first);
    }
    state.SetLabel(screenshotPath().toStdString());
}
BENCHMARK(BM_DecodePng)->Unit(benchmark::kMillisecond);

// What the decode cost before libspng: Qt's reader and its conversion, for the record.
void BM_DecodeByQt(benchmark::State& state) {
    const QString path = screenshotPath();
    for (auto _ : state) {
        QImage image(path);
        benchmark::DoNotOptimize(
            image.convertToFormat(QImage::Format_RGBA8888_Premultiplied).constBits());
    }
    state.SetLabel(path.toStdString());
}
BENCHMARK(BM_DecodeByQt)->Unit(benchmark::kMillisecond);

// A JPEG screenshot read whole through Qt's decoder, which reads the bytes in pieces so that a
// stop can end it between them.
void BM_ReadJpegScreenshot(benchmark::State& state) {
    const QImage picture(screenshotPath());
    QByteArray jpeg;
    QBuffer out(&jpeg);
    if (picture.isNull() || !out.open(QIODevice::WriteOnly) || !picture.save(&out, "JPEG", 90)) {
        state.SkipWithError("no JPEG could be made of the screenshot");
        return;
    }
    for (auto _ : state) {
        QBuffer source(&jpeg);
        source.open(QIODevice::ReadOnly);
        const ScreenshotFile file = readScreenshot(source, QStringLiteral("shot.jpg"), kProfile);
        if (file.status != ScreenshotFile::Status::Accepted) {
            state.SkipWithError(file.error.toStdString().c_str());
            break;
        }
        benchmark::DoNotOptimize(file.image.constBits());
    }
    state.SetLabel(screenshotPath().toStdString());
}
BENCHMARK(BM_ReadJpegScreenshot)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellicor

BENCHMARK_MAIN();
