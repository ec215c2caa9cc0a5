// A tall phone's screenshot (1125 x 2436) taken through the command-line tool's job in one
// process, step by step, and whole: the file read and decoded, the board read by the auto reader,
// the answer with every move and the replies, the JSON line. The dictionary is loaded once, as a
// batch loads it. The whole job is measured as the process's CPU time too, which counts the
// replies searched on other cores. The decode and the board's reading are measured on the old
// phone's screenshot too (640 x 1136, the bundled sample, argument 0), where the auto reader reads
// with the device's reader first. Needs the build's folder of real screenshots.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "vellicor/platform/picture_file.h"
#include "vellicor/session/json_report.h"
#include "vellicor/session/report.h"
#include "vellicor/session/session.h"
#include "vellicor/words/bundled_words.h"

namespace vellicor {
namespace {

const std::filesystem::path kScreens = VELLICOR_SCREENS_DIR;
const DeviceProfile kProfile{320, 568, 2};
constexpr reading::ReaderChoice kReader = reading::ReaderChoice::Auto;
const ReportOptions kEveryMove{std::nullopt, true};

std::filesystem::path tallPhone(const benchmark::State& state) {
    const int number = static_cast<int>(state.range(0));
    if (number == 0)
        return std::filesystem::path(VELLICOR_RESOURCES_DIR) / "sample-album/vellicor-sample.png";
    return kScreens / ("devices/device-1125x2436-0" + std::to_string(number) + ".png");
}

// A session as the tool sets one up: threads allowed, the replies searched before each answer.
class ToolSession {
  public:
    ToolSession() : session_(hooks(), {}) {
        session_.loadDictionary(VELLICOR_RESOURCES_DIR, bundledWordImage());
        session_.waitForDictionary();
    }
    Session& operator*() { return session_; }
    Session* operator->() { return &session_; }

  private:
    static SessionHooks hooks() {
        SessionHooks made;
        made.wake = [] {};
        return made;
    }
    Session session_;
};

PictureFile decoded(benchmark::State& state) {
    PictureFile picture = readPictureFile(tallPhone(state), kProfile, SizePolicy::AnySize);
    if (picture.status != PictureFile::Status::Accepted)
        state.SkipWithError("no real screenshots: configure with -DVELLICOR_SCREENS_DIR");
    return picture;
}

void BM_Decode(benchmark::State& state) {
    for (auto _ : state) {
        const PictureFile picture = decoded(state);
        benchmark::DoNotOptimize(picture.pixels.first);
    }
}

void BM_ReadBoard(benchmark::State& state) {
    const PictureFile picture = decoded(state);
    for (auto _ : state) {
        reading::Board board = Session::readPicture(picture.pixels.view(), kProfile, kReader);
        benchmark::DoNotOptimize(board);
    }
}

void BM_Answer(benchmark::State& state) {
    ToolSession session;
    const reading::Board board =
        Session::readPicture(decoded(state).pixels.view(), kProfile, kReader);
    for (auto _ : state) {
        session->showReadBoard(board, kReader);
        BoardReport report = reportOf(*session, kEveryMove);
        benchmark::DoNotOptimize(report);
    }
}

// The report of an answer found once: the moves as the front ends take them.
void BM_Report(benchmark::State& state) {
    ToolSession session;
    session->showReadBoard(Session::readPicture(decoded(state).pixels.view(), kProfile, kReader),
                           kReader);
    for (auto _ : state) {
        BoardReport report = reportOf(*session, kEveryMove);
        benchmark::DoNotOptimize(report);
    }
}

void BM_Json(benchmark::State& state) {
    ToolSession session;
    session->showReadBoard(Session::readPicture(decoded(state).pixels.view(), kProfile, kReader),
                           kReader);
    const BoardReport report = reportOf(*session, kEveryMove);
    for (auto _ : state) {
        std::string line = jsonLine(report);
        benchmark::DoNotOptimize(line);
    }
}

// The line as the tool writes it: handed on as it is written (here only counted), the moves read
// from the session one at a time, against the report made whole and then its line (BM_Report and
// BM_Json).
void BM_JsonHandedOn(benchmark::State& state) {
    ToolSession session;
    session->showReadBoard(Session::readPicture(decoded(state).pixels.view(), kProfile, kReader),
                           kReader);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const BoardReport report = reportWithoutRows(*session, kEveryMove);
        JsonWriter json([&bytes](std::string_view piece) { bytes += piece.size(); });
        writeJsonLine(json, report, ReportRows(*session, kEveryMove));
        json.flush();
    }
    benchmark::DoNotOptimize(bytes);
}

// The picture decoded and its board read, as one screenshot's reading costs.
void BM_DecodeAndRead(benchmark::State& state) {
    for (auto _ : state) {
        const PictureFile picture = decoded(state);
        reading::Board board = Session::readPicture(picture.pixels.view(), kProfile, kReader);
        benchmark::DoNotOptimize(board);
    }
}

// The whole job of one file, as vellicor-scan --moves --json does it: the line handed on as it is
// written, its moves read from the session (here the pieces are only counted).
void BM_WholeJob(benchmark::State& state) {
    ToolSession session;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const PictureFile picture = decoded(state);
        session->showReadBoard(Session::readPicture(picture.pixels.view(), kProfile, kReader),
                               kReader);
        BoardReport report = reportWithoutRows(*session, kEveryMove);
        report.file = tallPhone(state).native();
        JsonWriter json([&bytes](std::string_view piece) { bytes += piece.size(); });
        writeJsonLine(json, report, ReportRows(*session, kEveryMove));
        json.flush();
    }
    benchmark::DoNotOptimize(bytes);
}

// The first shared tall phone, and the busiest one (most claimed and tilted tiles); the old phone.
BENCHMARK(BM_Decode)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBoard)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAndRead)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Answer)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Report)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Json)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonHandedOn)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeJob)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
}  // namespace vellicor

BENCHMARK_MAIN();
