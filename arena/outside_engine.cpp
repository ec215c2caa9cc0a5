/*
 * Lets a game be played by another program, held as a child process and spoken to in lines of text
 * over two pipes. A description starting with "cmd:" is split into a budget, turned once into a go
 * command, and a shell command; other descriptions go to the engine's own factory. For each turn
 * the player writes a position line and that go line, then reads until a move comes back. What
 * cannot be understood becomes an empty result while a player is made, and a pass during a game.
 */
#include "outside_engine.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace vellicor::arena {

namespace {

using engine::Choice;
using engine::Player;
using engine::Turn;

// The go command's arguments of a budget: "1.5s" → "seconds 1.5", "nodes=N,threads=T" →
// "nodes N threads T"; nothing for another text.
std::optional<std::string> goArguments(std::string_view budget) {
    std::string go;
    while (!budget.empty()) {
        const std::size_t comma = budget.find(',');
        const std::string_view part = budget.substr(0, comma);
        // An empty rest ends the loop, so "nodes=500," passes like "nodes=500", while
        // "nodes=500,,threads=2" meets an empty part and is refused. "nodes=500,threads=2" gives
        // "go nodes 500 threads 2".
        budget = comma == std::string_view::npos ? std::string_view{} : budget.substr(comma + 1);
        double number = 0;
        const auto isNumber = [&number](std::string_view text) {
            const auto [end, error] =
                std::from_chars(text.data(), text.data() + text.size(), number);
            // The number must fill the whole text and be above zero: "1.5x", "0" and "-2" all
            // fail.
            return error == std::errc{} && end == text.data() + text.size() && number > 0;
        };
        if (part.substr(0, 6) == "nodes=" && isNumber(part.substr(6))) {
            go += " nodes " + std::string(part.substr(6));
        } else if (part.substr(0, 8) == "threads=" && isNumber(part.substr(8))) {
            go += " threads " + std::string(part.substr(8));
        } else if (!part.empty() && part.back() == 's' &&
                   isNumber(part.substr(0, part.size() - 1))) {
            go += " seconds " + std::string(part.substr(0, part.size() - 1));
        } else {
            return std::nullopt;
        }
    }
    // Threads alone are no budget: the search would never end.
    if (go.find(" nodes ") == std::string::npos && go.find(" seconds ") == std::string::npos)
        return std::nullopt;
    return "go" + go;
}

// The position command of a turn: the board's letters and owners, who moves, the passes and the
// words played.
std::string positionCommand(const Turn& turn) {
    std::string letters = turn.lexicon->letters;
    // Tiles start as 'g', unclaimed. 'b' and 'r' follow the board's own player and opponent
    // whoever is to move; the side field tells that.
    std::string owners(kTiles, 'g');
    for (int tile = 0; tile < kTiles; ++tile) {
        const auto at = static_cast<std::size_t>(tile);
        letters[at] = static_cast<char>(std::toupper(static_cast<unsigned char>(letters[at])));
        if ((turn.position.player & tileBit(tile)) != 0)
            owners[at] = 'b';
        else if ((turn.position.opponent & tileBit(tile)) != 0)
            owners[at] = 'r';
    }
    // The count of passes is reduced to a flag: two passes in a row are sent as 1.
    std::string command = "position " + letters + ' ' + owners + " side " +
                          (turn.side == Side::Player ? "player" : "opponent") + " passes " +
                          (turn.passes > 0 ? "1" : "0");
    if (!turn.played.empty()) {
        command += " played";
        for (const std::string& word : turn.played)
            command += ' ' + word;
    }
    return command;
}

// The move of a bestmove line ("bestmove cat tiles A1,B1,C1 ..."); nothing for another line.
std::optional<Choice> choiceOf(const std::string& line) {
    std::istringstream words(line);
    std::string kind;
    std::string word;
    words >> kind >> word;
    if (kind != "bestmove" || word.empty())
        return std::nullopt;
    // A default Choice is a pass.
    if (word == "pass")
        return Choice{};
    std::string key;
    std::string tiles;
    words >> key >> tiles;
    if (key != "tiles")
        return std::nullopt;
    Choice choice{false, word, 0};
    // Each tile is two characters and a separator, which is stepped over unread: "A1,B1,C1" is
    // read at 0, 3 and 6. The letter is the row and the digit the column, so on a board five wide
    // B3 is tile 1 * 5 + 2 = 7.
    for (std::size_t at = 0; at + 1 < tiles.size(); at += 3) {
        const int row = tiles[at] - 'A';
        const int column = tiles[at + 1] - '1';
        // Checked before the bit is made, since a tile off the board would set a wrong bit or
        // shift out of range.
        if (row < 0 || row >= kSide || column < 0 || column >= kSide)
            return std::nullopt;
        choice.used |= tileBit(row * kSide + column);
    }
    return choice;
}

class OutsideEngine final : public Player {
  public:
    OutsideEngine(const std::string& command, std::string go) : go_(std::move(go)) {
        int toChild[2];
        int fromChild[2];
        // Close-on-exec: the programs of games played at once must not hold one another's pipes
        // open, or a program that ended would never be seen to end.
        if (pipe2(toChild, O_CLOEXEC) != 0)
            return;
        if (pipe2(fromChild, O_CLOEXEC) != 0) {
            close(toChild[0]);
            close(toChild[1]);
            return;
        }
        child_ = fork();
        if (child_ == 0) {
            // The copies made by dup2 do not carry close-on-exec, so only standard input and
            // output stay open in the program.
            dup2(toChild[0], STDIN_FILENO);
            dup2(fromChild[1], STDOUT_FILENO);
            close(toChild[0]);
            close(toChild[1]);
            close(fromChild[0]);
            close(fromChild[1]);
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            // Reached only if the shell could not be run. _exit leaves the stdio buffers copied
            // from the parent unflushed, so nothing is printed twice.
            _exit(127);
        }
        // The parent must drop the child's ends: while it held the writing end of fromChild
        // itself, reading would never meet the end of the file.
        close(toChild[0]);
        close(fromChild[1]);
        if (child_ < 0) {
            close(toChild[1]);
            close(fromChild[0]);
            return;
        }
        // From here the streams own the descriptors, and fclose closes them.
        in_ = fdopen(toChild[1], "w");
        out_ = fdopen(fromChild[0], "r");
    }

    ~OutsideEngine() override {
        if (in_) {
            send("quit");
            std::fclose(in_);
        }
        // Closed before the wait, so that a program still writing gets an error instead of
        // blocking on a full pipe while the destructor waits for it.
        if (out_)
            std::fclose(out_);
        if (child_ > 0)
            waitpid(child_, nullptr, 0);
    }
    OutsideEngine(const OutsideEngine&) = delete;
    OutsideEngine& operator=(const OutsideEngine&) = delete;

    // Must hold before choose is called, which uses both streams unchecked.
    [[nodiscard]] bool running() const { return in_ != nullptr && out_ != nullptr; }

    // The engine's bestmove; a pass, said on standard error, when it answers otherwise.
    Choice choose(const Turn& turn) override {
        if (!send(positionCommand(turn)) || !send(go_))
            return broken("cannot be written to");
        for (std::string line; readLine(line);) {
            if (line.rfind("info ", 0) == 0)
                continue;
            if (const std::optional<Choice> choice = choiceOf(line))
                return *choice;
            return broken("answered '" + line + "'");
        }
        return broken("ended");
    }

  private:
    bool send(const std::string& line) {
        // The flush matters: a line left in the buffer would have both programs waiting for each
        // other.
        return std::fputs((line + '\n').c_str(), in_) >= 0 && std::fflush(in_) == 0;
    }
    bool readLine(std::string& line) {
        line.clear();
        for (int c = std::fgetc(out_); c != EOF; c = std::fgetc(out_)) {
            if (c == '\n')
                return true;
            line += static_cast<char>(c);
        }
        // Text after the last newline is not reported as a line.
        return false;
    }
    static Choice broken(const std::string& what) {
        std::cerr << "vellicor-arena: the outside engine " << what << "; it passes\n";
        return {};
    }

    std::string go_;
    pid_t child_ = -1;
    std::FILE* in_ = nullptr;
    std::FILE* out_ = nullptr;
};

}  // namespace

std::unique_ptr<Player> makeArenaPlayer(std::string_view description) {
    constexpr std::string_view kCommand = "cmd:";
    if (description.substr(0, kCommand.size()) != kCommand)
        return engine::makePlayer(description);
    const std::string_view rest = description.substr(kCommand.size());
    // Only the first colon divides, so the command may hold more: "nodes=500:a:b" runs "a:b".
    const std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos || colon + 1 >= rest.size())
        return nullptr;
    const std::optional<std::string> go = goArguments(rest.substr(0, colon));
    if (!go)
        return nullptr;
    // A program that ends before it reads its commands must not end the arena with it.
    signal(SIGPIPE, SIG_IGN);
    auto player = std::make_unique<OutsideEngine>(std::string(rest.substr(colon + 1)), *go);
    if (!player->running())
        return nullptr;
    return player;
}

}  // namespace vellicor::arena
