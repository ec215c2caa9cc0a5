#include "scan_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include <QCoreApplication>

#include "picture_batch.h"
#include "scan_options.h"
#include "text_report.h"
#include "vellicor/platform/game_file_storage.h"
#include "vellicor/platform/screenshot_file.h"
#include "vellicor/session/json_report.h"
#include "vellicor/session/report.h"
#include "vellicor/session/session.h"
#include "vellicor/words/bundled_words.h"

namespace vellicor {

namespace {

// False once the stream has failed; a failed write stays failed (ferror) until the end.
bool write(std::FILE* stream, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

bool write(std::FILE* stream, const QString& text) {
    return write(stream, text.toStdString());
}

// Everything written must have reached standard output: a full disk or a closed descriptor is a
// failure of the run, not a success with nothing in the file.
int finish(int status) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        const int error = errno;
        write(stderr, QStringLiteral("%1: cannot write the output: %2.\n")
                          .arg(QCoreApplication::applicationName(),
                               QString::fromLocal8Bit(std::strerror(error)).toLower()));
        return kOutputFailed;
    }
    return status;
}

// Colours only for a person at a terminal; NO_COLOR set to anything turns them off there too.
bool colorWanted() {
    const char* noColor = std::getenv("NO_COLOR");
    return isatty(fileno(stdout)) == 1 && (noColor == nullptr || *noColor == '\0');
}

class Printer {
  public:
    explicit Printer(bool json) : json_(json) { style_.color = !json && colorWanted(); }

    // Prints one board's report; false when the board was a file not scanned.
    bool print(const BoardReport& report) {
        if (json_) {
            write(stdout, jsonLine(report));
        } else if (report.scanned()) {
            if (printed_)
                write(stdout, std::string("\n"));
            write(stdout, textReport(report, style_));
            printed_ = true;
        } else {
            write(stderr, report.error + '\n');
        }
        std::fflush(stdout);  // each board as soon as it is read, in order with the errors
        return report.scanned();
    }

  private:
    bool json_;
    bool printed_ = false;
    TextStyle style_;
};

ReportStatus reportStatus(ScreenshotFile::Status status) {
    switch (status) {
        case ScreenshotFile::Status::Accepted:
            return ReportStatus::Scanned;
        case ScreenshotFile::Status::NotAScreenshot:
            return ReportStatus::NotAScreenshot;
        case ScreenshotFile::Status::Unreadable:
        case ScreenshotFile::Status::Cancelled:
            break;
    }
    return ReportStatus::Unreadable;
}

// path: the system's bytes of the name. The pictures are read ahead while the dictionary loads
// and while the boards before them are answered; each board waits for the load's end.
BoardReport scanFile(Session& session, const std::string& path, ReadPicture read,
                     const DeviceOptions& device, const ReportOptions& options) {
    session.waitForDictionary();
    const ScreenshotFile& screenshot = read.screenshot;
    if (screenshot.status != ScreenshotFile::Status::Accepted)
        return unscannedReport(path, reportStatus(screenshot.status),
                               screenshot.error.toStdString());
    if (!read.board->read())
        return unscannedReport(path, ReportStatus::NoBoard, path + ": " + read.board->reason);
    session.showReadBoard(std::move(*read.board), device.reader);
    BoardReport report = reportOf(session, options);
    report.file = path;
    return report;
}

}  // namespace

int runScanCommand(const QStringList& arguments, const std::vector<std::string>& rawArguments) {
    const CommandLine line = parseCommandLine(arguments, rawArguments);
    switch (line.action) {
        case CommandLine::Action::ShowHelp:
        case CommandLine::Action::ShowVersion:
            write(stdout, line.text);
            return finish(kAllScanned);
        case CommandLine::Action::UsageError:
            write(stderr, QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n")
                              .arg(QCoreApplication::applicationName(), line.text));
            return kWrongUsage;
        case CommandLine::Action::Scan:
            break;
    }

    const ScanOptions& options = line.options;
    // A program reading the JSON gets every word; the cut is for a person reading the text.
    const bool everyWord = options.all || options.json;
    const ReportOptions reportOptions{
        everyWord ? std::nullopt : std::optional<std::size_t>(kDefaultWordCount), options.moves};
    std::optional<GameFileStorage> storage;
    if (options.remember)
        storage.emplace(GameFileStorage::defaultFolder());
    // The load runs aside while the first picture is decoded; each board waits for its end
    // (waitForDictionary), so the wake needs nothing done.
    SessionHooks hooks;
    hooks.wake = [] {};
    SessionSettings settings;
    settings.typedWords = options.played;
    Session session(std::move(hooks), std::move(settings));
    session.rememberGamesIn(storage ? &*storage : nullptr);
    session.loadDictionary(options.device.wordsFolder.toStdString(), bundledWordImage());
    // The pictures are read on every core from now on, the typed boards answered meanwhile.
    PictureBatch pictures(options.files, options.device.profile, options.device.sizePolicy(),
                          options.device.reader, batchWorkers(options.files.size()));
    Printer printer(options.json);
    bool allScanned = true;
    for (const auto& board : options.typedBoards) {
        session.waitForDictionary();
        session.showBoard(board);
        printer.print(reportOf(session, reportOptions));
    }
    for (const std::string& file : options.files) {
        allScanned = printer.print(
                         scanFile(session, file, pictures.take(), options.device, reportOptions)) &&
                     allScanned;
        if (std::ferror(stdout) != 0)
            break;  // nothing more can be said; finish reports it
    }
    // Said once, at the end: the boards were all read and printed even so. A played word that was
    // not kept fails the run, so that a script can tell.
    if (!session.memoryProblem().empty()) {
        write(stderr, QStringLiteral("%1: %2\n")
                          .arg(QCoreApplication::applicationName(),
                               QString::fromStdString(session.memoryProblem())));
        allScanned = false;
    }
    return finish(allScanned ? kAllScanned : kNotAllScanned);
}

}  // namespace vellicor
