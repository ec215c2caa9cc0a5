/*
 * Turns lines of text into engine sessions and the engine's answers into lines of text. A loop
 * polls standard input and a wake pipe; the bytes read are cut into lines, queued, and run from
 * the front while nothing is being thought about. A position command replaces the session and a go
 * sets it thinking; its thread then wakes the loop with a byte in the pipe. The loop prints what
 * was found and, once the think is over, runs the commands that waited. A plain stop skips the
 * queue.
 */
#include "engine_protocol.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "vellicor/session/session.h"
#include "vellicor/session/typed_board.h"
#include "vellicor/values/position.h"
#include "vellicor/words/bundled_words.h"

namespace vellicor {

namespace {

// The words are views into text, which must outlive them. A carriage return counts as a blank, so
// lines ending in CR LF read the same; blanks alone give no words.
std::vector<std::string_view> wordsOf(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(" \t\r", at);
        if (start == std::string_view::npos)
            break;
        // The last word may have no blank after it: the search then gives npos, the largest
        // size_t, and min turns that into the end of the text.
        const std::size_t end = std::min(text.find_first_of(" \t\r", start), text.size());
        words.push_back(text.substr(start, end - start));
        at = end;
    }
    return words;
}

// to_chars, not printf: the digits must not follow the user's locale (a decimal comma).
std::string fixed(double number, int decimals) {
    std::array<char, 48> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), number,
                                      std::chars_format::fixed, decimals);
    return {text.data(), result.ptr};
}

// The number must fill the whole text, so "5x" and an empty text are refused. After a refusal out
// may still have changed ("5x" leaves 5 in it) and must not be used.
template <typename Number>
bool parseNumber(std::string_view text, Number& out) {
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), out);
    return problem == std::errc{} && end == text.data() + text.size();
}

bool lettersAtoZ(std::string_view text, bool upper) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [upper](char c) {
        return upper ? std::isupper(static_cast<unsigned char>(c)) != 0 : (c >= 'a' && c <= 'z');
    });
}

std::string upperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A position command's words: LETTERS OWNERS [side player|opponent] [passes 0|1] [played WORD...].
struct PositionCommand {
    std::string letters;  // upper case
    Position owners{};
    Side side = Side::Player;
    int passes = 0;
    std::vector<std::string> played;  // lower case
};

// The command read from its arguments; nothing, and fault the error line's text, when it is wrong.
std::optional<PositionCommand> readPosition(std::string_view arguments, std::string* fault) {
    const std::vector<std::string_view> words = wordsOf(arguments);
    if (words.size() < 2) {
        *fault =
            "position: give LETTERS OWNERS [side player|opponent] [passes 0|1] [played WORD...]";
        return std::nullopt;
    }
    PositionCommand command;
    command.letters = upperCase(words[0]);
    if (command.letters.size() != static_cast<std::size_t>(kTiles) ||
        !lettersAtoZ(command.letters, true)) {
        *fault = "position: LETTERS must be 25 letters A-Z, row by row from the top";
        return std::nullopt;
    }
    const std::optional<Position> owners = parseRoleCodes(words[1]);
    if (!owners) {
        *fault = "position: OWNERS must be 25 codes, g unclaimed, b yours, r the opponent's";
        return std::nullopt;
    }
    command.owners = *owners;
    for (std::size_t i = 2; i < words.size(); ++i) {
        const std::string_view key = words[i];
        if (key == "played") {
            // Takes every word left on the line, so played has to come last: "played side player"
            // gives the words side and player and sets no side.
            for (++i; i < words.size(); ++i) {
                if (!lettersAtoZ(lowerCase(words[i]), false)) {
                    *fault = "position: played '" + std::string(words[i]) +
                             "' is not a word of letters a-z";
                    return std::nullopt;
                }
                command.played.push_back(lowerCase(words[i]));
            }
            break;
        }
        // A key at the end of the line gets an empty value, which matches neither case below and
        // ends in the error.
        const std::string_view value = i + 1 < words.size() ? words[i + 1] : std::string_view{};
        if (key == "side" && (value == "player" || value == "opponent")) {
            command.side = value == "player" ? Side::Player : Side::Opponent;
        } else if (key == "passes" && (value == "0" || value == "1")) {
            command.passes = value == "1" ? 1 : 0;
        } else {
            *fault = "position: '" + std::string(key) + (value.empty() ? "" : " ") +
                     std::string(value) +
                     "' is not side player|opponent, passes 0|1 or played WORD...";
            return std::nullopt;
        }
        // Steps over the value; the loop's own step passes the key. A key given twice keeps its
        // later value.
        ++i;
    }
    return command;
}

}  // namespace

std::string answerLine(std::string_view kind, const EngineAnswer& answer) {
    std::string line(kind);
    line += ' ';
    // No move at all prints the same as a pass, without tiles or words.
    if (answer.move && !answer.move->pass) {
        const EnginePlay& move = *answer.move;
        line += move.play.word + " tiles ";
        for (std::size_t i = 0; i < move.play.tiles.size(); ++i)
            line += (i > 0 ? "," : "") + tileName(move.play.tiles[i]);
        line += " words ";
        for (std::size_t i = 0; i < move.words.size(); ++i)
            line += (i > 0 ? "," : "") + move.words[i];
    } else {
        line += "pass";
    }
    // The tiles each side holds after the move (a pass changes none).
    const EnginePlay* after = answer.move           ? &*answer.move
                              : answer.line.empty() ? nullptr
                                                    : &answer.line.front();
    // With neither a move nor a line there are no counts to give, and both figures are left out.
    if (after) {
        line += " player " + std::to_string(after->play.playerTiles) + " opponent " +
                std::to_string(after->play.opponentTiles);
    }
    if (const std::optional<std::string_view> verdict = verdictWord(answer.verdict)) {
        line += " verdict " + std::string(*verdict) + " plies " + std::to_string(answer.plies);
    } else {
        line += " verdict none";
    }
    line += " evaluation " + fixed(answer.evaluation, 2) + " depth " +
            std::to_string(answer.depth) + " nodes " + std::to_string(answer.nodes) + " seconds " +
            fixed(answer.seconds, 3);
    if (!answer.line.empty()) {
        line += " line";
        for (const EnginePlay& play : answer.line)
            line += ' ' + (play.pass ? std::string("pass") : play.play.word);
    }
    return line;
}

EngineProtocol::EngineProtocol(std::filesystem::path wordsFolder, std::function<void()> wake,
                               Write write)
    : wordsFolder_(std::move(wordsFolder)), wake_(std::move(wake)), write_(std::move(write)) {}

// Defined here because the header just declares Session, and unique_ptr needs the full type to
// delete it.
EngineProtocol::~EngineProtocol() = default;

bool EngineProtocol::thinking() const {
    return session_ && session_->thinking();
}

void EngineProtocol::error(const std::string& text) {
    write_("error " + text);
}

bool EngineProtocol::busy() const {
    return thinking() || !waiting_.empty();
}

// The end of the input is not enough by itself: a think still running and the commands behind it
// are answered first.
bool EngineProtocol::finished() const {
    return (quit_ || inputEnded_) && !busy();
}

void EngineProtocol::command(std::string_view line) {
    const std::vector<std::string_view> words = wordsOf(line);
    if (words.empty() || quit_)
        return;
    // Acts at once, ahead of the queue, and is ignored when nothing is being thought about. A stop
    // with more words after it is queued and gets its error in turn.
    if (words.front() == "stop" && words.size() == 1) {
        if (thinking())
            session_->stopThinking();
        return;
    }
    // In order: a command that comes while the engine thinks waits for its bestmove.
    waiting_.push_back({std::string(line)});
    runWaiting();
}

// Queued like a command, so the error comes out in the place of the line it stands for, after the
// bestmove of a think still running.
void EngineProtocol::fault(std::string text) {
    if (quit_)
        return;
    waiting_.push_back({std::move(text), true});
    runWaiting();
}

void EngineProtocol::runWaiting() {
    // Asked again on each turn, since the command just run may have started a think. With "go
    // nodes 100" and "isready" queued, the loop leaves after the go, and readyok follows once
    // deliver() calls here again.
    while (!thinking() && !waiting_.empty()) {
        // Taken out of the queue before it runs: the views below point into next.line, which must
        // survive the clearing that quit does.
        Waiting next = std::move(waiting_.front());
        waiting_.pop_front();
        if (next.fault) {
            error(next.line);
            continue;
        }
        const std::string& line = next.line;
        const std::vector<std::string_view> words = wordsOf(line);
        // There is a first word, because command() drops blank lines before they reach the queue.
        const std::string_view name = words.front();
        // The offset of the name plus its length, so leading blanks do no harm: in "  go nodes 5"
        // that is 2 + 2, leaving " nodes 5".
        const std::string_view arguments = std::string_view(line).substr(
            static_cast<std::size_t>(name.data() - line.data()) + name.size());
        if (name == "position") {
            position(arguments);
        } else if (name == "go") {
            go(arguments);
        } else if (name == "isready" && words.size() == 1) {
            write_("readyok");
        } else if (name == "quit" && words.size() == 1) {
            quit_ = true;
            // Commands behind quit are dropped without an answer, which lets finished() turn true
            // at once.
            waiting_.clear();
        } else if (name == "stop" || name == "isready" || name == "quit") {
            error(std::string(name) + ": takes nothing after it");
        } else {
            error("unknown command '" + std::string(name) +
                  "'; the commands are position, go, stop, isready, quit");
        }
    }
}

void EngineProtocol::position(std::string_view arguments) {
    std::string fault;
    std::optional<PositionCommand> command = readPosition(arguments, &fault);
    // Returns before any member changes, so the earlier position, side and passes stay in force
    // after a bad command.
    if (!command) {
        error(fault);
        return;
    }
    // A fresh session for each position: its game holds exactly the words played given, and no
    // move is read from the position before.
    SessionHooks hooks;
    hooks.wake = wake_;
    hooks.thought = [this] { thought(); };
    SessionSettings settings;
    settings.typedWords = std::move(command->played);
    settings.listsAnswers = false;  // the protocol shows no list: only the engine's answer
    auto session = std::make_unique<Session>(std::move(hooks), std::move(settings));
    session->loadDictionary(wordsFolder_, bundledWordImage());
    session->waitForDictionary();
    session->showBoard(typedBoard(command->letters, command->owners));
    // The old session is destroyed here. That is never inside its own thought hook, because
    // commands run from runWaiting(), which deliver() calls after the session's deliver() has
    // returned.
    session_ = std::move(session);
    side_ = command->side;
    passes_ = command->passes;
}

void EngineProtocol::go(std::string_view arguments) {
    if (!session_) {
        error("go: no position yet; send position first");
        return;
    }
    // Relies on position(), which stores a session after showing it a board with known owners.
    const Position position = *session_->board()->position;
    // The two sides' tiles are bit sets; together they hold every claimed tile.
    if ((position.player | position.opponent) == kAllTiles) {
        error("go: the game is over, no tile is unclaimed");
        return;
    }
    const std::vector<std::string_view> words = wordsOf(arguments);
    ThinkSettings settings;
    settings.seconds = 0;
    settings.side = side_;
    settings.passes = passes_;
    bool budget = false;
    bool infinite = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view key = words[i];
        if (key == "infinite") {
            infinite = true;
            continue;
        }
        const std::string_view value = i + 1 < words.size() ? words[i + 1] : std::string_view{};
        // Both key and value must fit. The isfinite test is needed because from_chars also reads
        // "inf" as a double, and that is above 0.
        const bool read =
            (key == "seconds" && parseNumber(value, settings.seconds) && settings.seconds > 0 &&
             std::isfinite(settings.seconds)) ||
            (key == "nodes" && parseNumber(value, settings.nodes) && settings.nodes > 0) ||
            (key == "threads" && parseNumber(value, settings.threads) && settings.threads > 0 &&
             settings.threads <= 256);
        if (!read) {
            error("go: '" + std::string(key) + (value.empty() ? "" : " ") + std::string(value) +
                  "' is not seconds S (above 0), nodes N (1 or more), threads T or infinite");
            return;
        }
        // Threads alone sets no limit: "threads 4" leaves budget false and is refused below, while
        // "seconds 5 threads 4" passes.
        budget = budget || key != "threads";
        ++i;
    }
    // Equal means both or neither were given; exactly one of them must be.
    if (budget == infinite) {
        error(budget ? "go: infinite has no budget; give it alone"
                     : "go: give seconds S, nodes N or infinite");
        return;
    }
    // Kept for inputEnded(), which may come during this think and must know whether it ends by
    // itself.
    budgeted_ = budget;
    session_->think(settings);
    // Nothing more can come to stop it: what it found at once is the answer.
    if (!budget && inputEnded_)
        session_->stopThinking();
}

void EngineProtocol::thought() {
    const std::optional<EngineAnswer>& answer = session_->engineAnswer();
    if (answer)
        write_(answerLine(answer->done ? "bestmove" : "info", *answer));
}

void EngineProtocol::deliver() {
    if (session_)
        session_->deliver();
    // The think may have ended in the call above, and nothing else would start the commands that
    // waited for it.
    runWaiting();
}

void EngineProtocol::inputEnded() {
    // Remembered as well as acted on, since a go infinite still in the queue has to be stopped
    // when its turn comes.
    inputEnded_ = true;
    if (thinking() && !budgeted_)
        session_->stopThinking();
}

CommandLines::CommandLines(std::function<void(std::string_view line)> line,
                           std::function<void(const std::string& error)> error)
    : line_(std::move(line)), error_(std::move(error)) {}

void CommandLines::take(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view part = bytes.substr(0, end);
        // Tested before appending, so pending_ never grows past kLongest; a line of exactly that
        // length still passes. Once passing_ is set, further bytes are dropped until a line feed.
        if (!passing_ && pending_.size() + part.size() > kLongest) {
            pending_.clear();
            passing_ = true;
        }
        if (!passing_)
            pending_.append(part);
        // No line feed in the rest: the start of the line waits in pending_ for the next bytes.
        if (end == std::string_view::npos)
            return;
        bytes.remove_prefix(end + 1);
        if (passing_) {
            passOver();
        } else {
            line_(pending_);
            pending_.clear();
        }
    }
}

void CommandLines::end() {
    if (passing_)
        passOver();
    else if (!pending_.empty())
        line_(pending_);
    pending_.clear();
}

void CommandLines::passOver() {
    passing_ = false;
    error_("a line of more than " + std::to_string(kLongest) + " bytes, passed over");
}

namespace {

// The session's wake, seen by the loop's poll: a byte in a pipe. The write end does not block,
// so a wake never waits for the loop (a full pipe already holds a wake).
class WakePipe {
  public:
    // A failed pipe leaves both ends at -1, which open() reports and the destructor skips.
    WakePipe() {
        if (pipe(ends_.data()) != 0)
            ends_ = {-1, -1};
        else
            fcntl(ends_[1], F_SETFL, O_NONBLOCK);
    }
    ~WakePipe() {
        for (const int end : ends_) {
            if (end >= 0)
                close(end);
        }
    }
    WakePipe(const WakePipe&) = delete;
    WakePipe& operator=(const WakePipe&) = delete;

    [[nodiscard]] bool open() const { return ends_[0] >= 0; }
    [[nodiscard]] int readEnd() const { return ends_[0]; }
    // Called on the session's thread. The result is ignored because a write refused by a full pipe
    // loses nothing.
    void wake() const {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = write(ends_[1], &byte, 1);
    }
    // Call it after poll has reported a byte, as the read end blocks when empty. More than 64
    // waiting bytes just make poll report again.
    void drain() const {
        std::array<char, 64> bytes{};
        [[maybe_unused]] const ssize_t read = ::read(ends_[0], bytes.data(), bytes.size());
    }

  private:
    std::array<int, 2> ends_{};
};

}  // namespace

int runEngineProtocol(const std::filesystem::path& wordsFolder) {
    // Declared before protocol and so destroyed after it: the session may still call wake while it
    // is being taken down.
    const WakePipe wakes;
    if (!wakes.open()) {
        std::fprintf(stderr, "vellicor-scan: --engine: cannot make a pipe\n");
        return 1;
    }
    EngineProtocol protocol(
        wordsFolder, [&wakes] { wakes.wake(); },
        [](const std::string& line) {
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fputc('\n', stdout);
            // Without the flush, answers to a program reading through a pipe would sit in the
            // buffer.
            std::fflush(stdout);
        });
    CommandLines lines([&protocol](std::string_view line) { protocol.command(line); },
                       [&protocol](const std::string& text) { protocol.fault(text); });
    bool reading = true;
    // Standard input is read here while the session thinks on its own thread; its answers come
    // through the pipe.
    while (!protocol.finished()) {
        // Once false it stays false, and poll watches the wake pipe alone. An ended input would
        // otherwise be reported as ready on every turn and keep the loop spinning.
        reading = reading && !protocol.quitting();
        std::array<pollfd, 2> watched{{{wakes.readEnd(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}}};
        if (poll(watched.data(), reading ? 2 : 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if ((watched[0].revents & POLLIN) != 0) {
            wakes.drain();
            protocol.deliver();
        }
        // Any event counts, not just POLLIN: a closed pipe may report POLLHUP alone, and the read
        // below then finds the end.
        if (!reading || watched[1].revents == 0)
            continue;
        std::array<char, 4096> chunk{};
        const ssize_t got = read(STDIN_FILENO, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR)
            continue;
        // A read error is treated as the end of the input.
        if (got <= 0) {
            reading = false;
            // Hands on a last line without a line feed. If that is "go infinite", its think starts
            // here and the next call stops it.
            lines.end();
            protocol.inputEnded();
            continue;
        }
        lines.take({chunk.data(), static_cast<std::size_t>(got)});
    }
    // The stream's error flag stays set, so a failed write at any point in the run gives status 3.
    return std::ferror(stdout) != 0 ? 3 : 0;
}

}  // namespace vellicor
