#include "scan_command.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "answer_lanes.h"
#include "engine_protocol.h"
#include "picture_batch.h"
#include "scan_options.h"
#include "text_report.h"
#include "vellicor/platform/game_file_storage.h"
#include "vellicor/platform/picture_file.h"
#include "vellicor/session/answer_rows.h"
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

// Everything written must have reached standard output: a full disk or a closed descriptor is a
// failure of the run, not a success with nothing in the file.
int finish(int status) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        const int error = errno;
        std::string why = std::strerror(error);
        std::transform(why.begin(), why.end(), why.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        write(stderr, std::string(kToolName) + ": cannot write the output: " + why + ".\n");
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

    // What print() writes for one board's report. Safe on any thread.
    [[nodiscard]] std::string format(const BoardReport& report) const {
        if (json_)
            return jsonLine(report);
        if (report.scanned())
            return textReport(report, style_);
        return report.error + '\n';
    }

    // The same for a report without its rows (reportWithoutRows) and the rows copied out of the
    // session that made it, if any: the JSON line reads the moves from the rows, with no list of
    // its own.
    [[nodiscard]] std::string format(BoardReport& report, const std::optional<AnswerRows>& rows,
                                     const ReportOptions& options) const {
        if (json_ && rows)
            return jsonLine(report, ReportRows(*rows, options));
        if (rows)
            addRows(report, *rows, options);
        return format(report);
    }

    // Prints one board's report; false when the board was a file not scanned.
    bool print(const BoardReport& report) { return print(report.scanned(), format(report)); }

    // Prints the report of the board the session shows (file: the picture it came from). The
    // JSON line goes out as it is written, its moves read from the session one at a time: a tall
    // phone's line, some 1.7 MB, is never held whole.
    void printShown(const Session& session, const ReportOptions& options,
                    const std::string* file = nullptr) {
        if (!json_) {
            BoardReport report = reportOf(session, options);
            if (file != nullptr)
                report.file = *file;
            print(report);
            return;
        }
        BoardReport report = reportWithoutRows(session, options);
        if (file != nullptr)
            report.file = *file;
        JsonWriter json([](std::string_view piece) {
            std::fwrite(piece.data(), 1, piece.size(), stdout);  // a failure stays (ferror)
        });
        writeJsonLine(json, report, ReportRows(session, options));
        json.flush();
        std::fflush(stdout);
    }

    // Prints a report that format() gave text for.
    bool print(bool scanned, const std::string& text) {
        if (json_) {
            write(stdout, text);
        } else if (scanned) {
            if (printed_)
                write(stdout, std::string("\n"));
            write(stdout, text);
            printed_ = true;
        } else {
            write(stderr, text);
        }
        std::fflush(stdout);  // each board as soon as it is read, in order with the errors
        return scanned;
    }

  private:
    bool json_;
    bool printed_ = false;
    TextStyle style_;
};

ReportStatus reportStatus(PictureFile::Status status) {
    switch (status) {
        case PictureFile::Status::Accepted:
            return ReportStatus::Scanned;
        case PictureFile::Status::NotAScreenshot:
            return ReportStatus::NotAScreenshot;
        case PictureFile::Status::Unreadable:
        case PictureFile::Status::Cancelled:
            break;
    }
    return ReportStatus::Unreadable;
}

// The engine's think about the board shown, when asked for: on every core, waited for.
void think(Session& session, const ScanOptions& options) {
    if (!options.think)
        return;
    ThinkSettings settings;
    settings.seconds = *options.think;
    settings.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (session.think(settings))
        session.waitForThought();
}

ReportOptions reportOptionsOf(const ScanOptions& options) {
    // A program reading the JSON gets every word; the cut is for a person reading the text.
    const bool everyWord = options.all || options.json;
    return {everyWord ? std::nullopt : std::optional<std::size_t>(kDefaultWordCount), options.moves,
            options.think.has_value()};
}

// The report of a file that shows no board to answer; none for one that does.
std::optional<BoardReport> unscannedOf(const std::string& path, const ReadPicture& read) {
    if (read.status != PictureFile::Status::Accepted)
        return unscannedReport(path, reportStatus(read.status), read.error);
    if (!read.board->read())
        return unscannedReport(path, ReportStatus::NoBoard, path + ": " + read.board->reason);
    return std::nullopt;
}

// The last board of a run is answered: the session's helpers end while its report is written,
// not at the process's end, which would wake each of them to end it and wait for them.
void answeredLast(Session& session, bool last) {
    if (last)
        session.releaseHelpers();
}

// path: the system's bytes of the name. The pictures are read ahead while the dictionary loads
// and while the boards before them are answered; each board waits for the load's end. Prints the
// board's report; false when the file was not scanned. last: no board comes after it.
bool scanFile(Session& session, Printer& printer, const std::string& path, ReadPicture read,
              const ScanOptions& scan, const ReportOptions& options, bool last) {
    session.waitForDictionary();
    if (std::optional<BoardReport> unscanned = unscannedOf(path, read))
        return printer.print(*unscanned);
    session.showReadBoard(std::move(*read.board), scan.device.reader);
    think(session, scan);
    answeredLast(session, last);
    printer.printShown(session, options, &path);
    return true;
}

// Many files' boards are answered on every core, each game by a session of its own (see
// answer_lanes.h). Not when the games are remembered on disk, whose files one session writes,
// nor after typed boards, whose games the later boards may continue, nor when the engine thinks
// about each board on every core already.
bool answeredOnEveryCore(const ScanOptions& options) {
    return options.files.size() > 1 && !options.remember && options.typedBoards.empty() &&
           !options.think && batchWorkers(options.files.size()) > 1;
}

// Making every record of the bundled list costs some 15 ms of CPU, once; a lane that makes only
// the records of its own boards' words spends about as much over the first boards of a batch, so
// a batch shares one dictionary from 16 files on (measured on 2 and 15 cores: 2 and 8 files
// lose, 16 break even, 32 and more gain).
constexpr std::size_t kFilesToShareTheDictionary = 16;

bool dictionaryShared(const ScanOptions& options) {
    return answeredOnEveryCore(options) && options.files.size() >= kFilesToShareTheDictionary;
}

// Every file's board read and answered by the lanes and printed in order; false when one was not
// scanned. The lanes read the first pictures while the run's dictionary loads.
bool answerOnEveryCore(const ScanOptions& options, Session& runSession, Printer& printer) {
    const ReportOptions reportOptions = reportOptionsOf(options);
    bool shared = false;  // set before the lanes make their sessions (startAnswering)
    const auto readFile = [&options](std::size_t index) {
        // Each lane's reader is its own, made at its first picture and ended with the lane.
        thread_local PictureReader reader;
        return reader.read(options.files[index], options.device.profile,
                           options.device.sizePolicy(), options.device.reader);
    };
    const auto makeSession = [&options, &runSession, &shared] {
        // The lines of a list passed over are said once, by the run's own session. A lane's
        // session starts no thread (no wake hook): the lanes are on every core already, each
        // board's answer prepared on whichever is free.
        SessionHooks hooks;
        hooks.log = [](const std::string&) {};
        SessionSettings settings;
        settings.typedWords = options.played;
        auto session = std::make_unique<Session>(std::move(hooks), std::move(settings));
        if (shared)
            session->shareDictionaryOf(runSession);
        else
            session->loadDictionary(options.device.wordsFolder, bundledWordImage());
        return session;
    };
    const auto prepare = [&options](Session& session, LaneBoard& board) {
        ReadPicture& read = board.read;
        if (read.status == PictureFile::Status::Accepted && read.board->read())
            board.prepared = session.prepare(*std::move(read.board), options.device.reader);
    };
    // The game's lane shows the board and copies its rows out; turning them into text is left to
    // whichever thread prints it.
    const auto answer = [&](Session& session, std::size_t index, LaneBoard board) {
        const std::string& path = options.files[index];
        if (!board.prepared)
            return LaneAnswer{*unscannedOf(path, board.read), std::nullopt};
        session.showPrepared(*std::move(board.prepared));
        BoardReport report = reportWithoutRows(session, reportOptions);
        report.file = path;
        return LaneAnswer{std::move(report), session.rows()};
    };
    const auto format = [&printer, &reportOptions](LaneAnswer answered) {
        return AnsweredBoard{answered.report.scanned(),
                             printer.format(answered.report, answered.rows, reportOptions)};
    };
    bool allScanned = true;  // the printing's, one lane at a time
    int writeError = 0;
    const auto print = [&](std::size_t, const AnsweredBoard& answered) {
        allScanned = printer.print(answered.scanned, answered.text) && allScanned;
        if (std::ferror(stdout) == 0)
            return true;
        writeError = errno;  // nothing more can be said; finish reports why
        return false;
    };
    const std::size_t count = options.files.size();
    AnswerLanes answers(count, batchWorkers(count), readFile, makeSession, prepare, answer, format,
                        print);
    // The lanes search the run's dictionary, every record of it made once (as the load ended):
    // read-only from then on, it needs no lock, and no lane makes its boards' records again.
    runSession.waitForDictionary();
    shared = dictionaryShared(options) && runSession.shareDictionary();
    answers.startAnswering();
    if (!answers.finish())
        errno = writeError;  // the write failed on a lane, and errno is each thread's own
    return allScanned;
}

}  // namespace

int runScanCommand(const std::vector<std::string>& arguments, std::string_view version,
                   ScanEnd end) {
    const CommandLine line = parseCommandLine(arguments, version);
    switch (line.action) {
        case CommandLine::Action::ShowHelp:
        case CommandLine::Action::ShowVersion:
            write(stdout, line.text);
            return finish(kAllScanned);
        case CommandLine::Action::UsageError:
            write(stderr, std::string(kToolName) + ": " + line.text + "\nTry '" +
                              std::string(kToolName) + " --help' for more information.\n");
            return kWrongUsage;
        case CommandLine::Action::Scan:
            break;
    }

    const ScanOptions& options = line.options;
    if (options.engine)
        return finish(runEngineProtocol(options.device.wordsFolder));
    const ReportOptions reportOptions = reportOptionsOf(options);
    std::optional<GameFileStorage> storage;
    if (options.remember)
        storage.emplace(GameFileStorage::defaultFolder());
    // The load runs aside while the first picture is decoded; each board waits for its end
    // (waitForDictionary), so the wake needs nothing done.
    SessionHooks hooks;
    hooks.wake = [] {};
    SessionSettings settings;
    settings.typedWords = options.played;
    settings.dictionaryToShare = dictionaryShared(options);
    Session session(std::move(hooks), std::move(settings));
    session.rememberGamesIn(storage ? &*storage : nullptr);
    session.loadDictionary(options.device.wordsFolder, bundledWordImage());
    // The pictures are read on every core from now on, the typed boards answered meanwhile. A run
    // of typed boards alone starts no reader, nor a batch answered on every core, whose lanes read
    // the pictures themselves.
    std::optional<PictureBatch> pictures;
    if (!options.files.empty() && !answeredOnEveryCore(options))
        pictures.emplace(options.files, options.device.profile, options.device.sizePolicy(),
                         options.device.reader, batchWorkers(options.files.size()));
    Printer printer(options.json);
    bool allScanned = true;
    for (std::size_t i = 0; i < options.typedBoards.size(); ++i) {
        session.waitAndShowBoard(options.typedBoards[i]);
        think(session, options);
        answeredLast(session, i + 1 == options.typedBoards.size() && options.files.empty());
        printer.printShown(session, reportOptions);
    }
    if (answeredOnEveryCore(options)) {
        allScanned = answerOnEveryCore(options, session, printer);
    } else {
        for (std::size_t i = 0; i < options.files.size(); ++i) {
            allScanned = scanFile(session, printer, options.files[i], pictures->take(), options,
                                  reportOptions, i + 1 == options.files.size()) &&
                         allScanned;
            if (std::ferror(stdout) != 0)
                break;  // nothing more can be said; finish reports it
        }
    }
    // Said once, at the end: the boards were all read and printed even so. A played word that was
    // not kept fails the run, so that a script can tell.
    if (!session.memoryProblem().empty()) {
        write(stderr, std::string(kToolName) + ": " + session.memoryProblem() + "\n");
        allScanned = false;
    }
    const int status = finish(allScanned ? kAllScanned : kNotAllScanned);
    // All is out: finish flushed standard output (standard error is unbuffered), the storage
    // wrote and synced each game file before the board's answer returned, and no thought runs
    // (think waits for it). The pictures' readers and the dictionary's loader are done or idle.
    if (end == ScanEnd::ExitProcess)
        std::_Exit(status);
    return status;
}

}  // namespace vellicor
