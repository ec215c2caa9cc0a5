// Finding the newest picture in an album of 20,000 files (a phone's camera roll copied over).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <string>

#include "screenshot_album.h"

namespace {

namespace fs = std::filesystem;

// Creating the files and the album object happens before the timed loop, so only the search for
// the newest picture is measured.
void BM_NewestOfTwentyThousand(benchmark::State& state) {
    QTemporaryDir dir;
    const fs::path album(dir.path().toStdString());
    const auto now = fs::file_time_type::clock::now();
    for (int i = 0; i < 20000; ++i) {
        const fs::path file = album / ("IMG_" + std::to_string(i) + ".PNG");
        std::ofstream(file) << "x";
        // 7919 and 20000 share no factor, so every file gets a different age from 0 to 19999
        // seconds, scattered over the names: file 0 is the newest and file 3 is 3757 seconds old.
        fs::last_write_time(file, now - std::chrono::seconds((i * 7919) % 20000));
    }
    const vellicor::ScreenshotAlbum albumFolder(dir.path());
    for (auto _ : state) {
        QString error;
        benchmark::DoNotOptimize(albumFolder.newestAsset(&error));
    }
}
BENCHMARK(BM_NewestOfTwentyThousand)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
