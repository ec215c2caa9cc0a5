// The engine protocol of vellicor-scan --engine: commands on standard input, one a line, answers
// on standard output, as chess and Go engines speak UCI and GTP (the README shows a session).
//
//   position LETTERS OWNERS [side player|opponent] [passes 0|1] [played WORD...]
//   go seconds S | go nodes N | go infinite   (any of them together, and threads T)
//   stop        isready        quit
//
// A go answers with info lines while the engine deepens and exactly one bestmove line at its
// end; a bad command (or a line longer than any command) with one line "error ...", and the
// engine stays as it was. Commands are
// taken in order, each waiting for the bestmove of a go before it, so that a script can pipe a
// whole session in; only stop acts at once. The input's end ends the engine once every command
// has been answered (a go infinite among them stopped at once).
//
// EngineProtocol parses the commands and writes the answers, driving a Session. Threading: every
// call on one thread, the session's owner's; the wake given is called on the session's thread,
// and the owner then calls deliver().
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vellicor/session/engine_answer.h"

namespace vellicor {

class Session;

class EngineProtocol {
  public:
    using Write = std::function<void(const std::string& line)>;  // one line, no line feed

    EngineProtocol(std::filesystem::path wordsFolder, std::function<void()> wake, Write write);
    ~EngineProtocol();
    EngineProtocol(const EngineProtocol&) = delete;
    EngineProtocol& operator=(const EngineProtocol&) = delete;

    // One command (without its line feed), answered now or, while the engine thinks, in turn.
    void command(std::string_view line);
    // A line that is no command (CommandLines passed it over): its "error" line, in turn.
    void fault(std::string text);
    // Takes in what the session handed over: info and bestmove lines.
    void deliver();
    // The input has ended: a think with a budget goes on to its end, one without is stopped,
    // and the commands waiting run as they come.
    void inputEnded();
    [[nodiscard]] bool thinking() const;
    // Thinking, or commands wait for the think to end.
    [[nodiscard]] bool busy() const;
    // quit has run: nothing more is read.
    [[nodiscard]] bool quitting() const { return quit_; }
    // Every command answered, and quit has run or the input has ended.
    [[nodiscard]] bool finished() const;

  private:
    void runWaiting();
    void position(std::string_view arguments);
    void go(std::string_view arguments);
    void thought();
    void error(const std::string& text);

    std::filesystem::path wordsFolder_;
    std::function<void()> wake_;
    Write write_;
    std::unique_ptr<Session> session_;  // the position set, with its played words
    Side side_ = Side::Player;
    int passes_ = 0;
    bool budgeted_ = false;  // the think that runs ends by itself
    bool inputEnded_ = false;
    bool quit_ = false;
    struct Waiting {
        std::string line;  // a command, or the text of an error line
        bool fault = false;
    };
    std::deque<Waiting> waiting_;  // what came while thinking
};

// Standard input cut into command lines, for EngineProtocol::command. A line longer than any
// command (kLongest bytes without a line feed) is passed over whole, with one "error" line in its
// place, so that endless input without a line feed neither fills the memory nor is searched
// again and again for its end.
class CommandLines {
  public:
    static constexpr std::size_t kLongest = std::size_t{1} << 20;

    // line: each command line, without its line feed; error: the text of the error line that
    // stands for a line passed over.
    CommandLines(std::function<void(std::string_view line)> line,
                 std::function<void(const std::string& error)> error);

    // Bytes as read: every line they end is handed on.
    void take(std::string_view bytes);
    // The input has ended: the last line, without its line feed, is handed on.
    void end();

  private:
    void passOver();

    std::function<void(std::string_view)> line_;
    std::function<void(const std::string&)> error_;
    std::string pending_;   // read past the last line feed
    bool passing_ = false;  // in a line too long, until its line feed
};

// A line of the answer: "info" or "bestmove", then the move ("pass" or its word) and its
// figures: "bestmove cat tiles A1,B1,C1 words cat,act player 15 opponent 10 verdict win plies 1
// evaluation 105.00 depth 1 nodes 12 seconds 0.001 line cat".
[[nodiscard]] std::string answerLine(std::string_view kind, const EngineAnswer& answer);

// Reads commands from standard input and answers on standard output until quit or the input's
// end, with the words of wordsFolder (and the bundled list). The exit status.
int runEngineProtocol(const std::filesystem::path& wordsFolder);

}  // namespace vellicor
