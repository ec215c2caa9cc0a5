// The command line of vellicor-scan: its options, its help text, and what is wrong with a command
// line that cannot run. Plain C++; pure functions, any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "typed_board.h"
#include "vellicor/platform/device_settings.h"

namespace vellicor {

struct ScanOptions {
    DeviceOptions device;
    bool json = false;
    bool all = false;                         // every word, not only the best kDefaultWordCount
    bool moves = false;                       // moves in place of words
    std::vector<reading::Board> typedBoards;  // printed before the files, oldest first
    std::vector<std::string> played;          // --played: words played by hand, lower case
    bool remember = false;                    // read and write the game files
    std::optional<double> think;              // --think: seconds the engine thinks per board
    bool engine = false;                      // speak the engine protocol on stdin and stdout
    std::vector<std::string> files;           // the names' bytes as given, which need not be UTF-8
};

inline constexpr int kDefaultWordCount = 40;

// The tool's name in its messages and its version line.
inline constexpr std::string_view kToolName = "vellicor-scan";

struct CommandLine {
    enum class Action { Scan, ShowHelp, ShowVersion, UsageError };

    Action action = Action::UsageError;
    ScanOptions options;  // for Scan
    std::string text;     // the help text, the version line, or what is wrong (UTF-8)
};

// arguments: the command line as the system passed it (argv), the program first. version: the
// version line's number.
CommandLine parseCommandLine(const std::vector<std::string>& arguments, std::string_view version);

}  // namespace vellicor
