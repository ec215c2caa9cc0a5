// The command line of vellicor-scan: its options, its help text, and what is wrong with a command
// line that cannot run. Needs a QCoreApplication (the default word folder is found next to the
// running binary); main thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "typed_board.h"
#include "vellicor/platform/device_options.h"

namespace vellicor {

struct ScanOptions {
    DeviceOptions device;
    bool json = false;
    bool all = false;                         // every word, not only the best kDefaultWordCount
    bool moves = false;                       // moves in place of words
    std::vector<reading::Board> typedBoards;  // printed before the files, oldest first
    std::vector<std::string> played;          // --played: words played by hand, lower case
    bool remember = false;                    // read and write the game files
    std::vector<std::string> files;           // the names' bytes as given, which need not be UTF-8
};

inline constexpr int kDefaultWordCount = 40;

struct CommandLine {
    enum class Action { Scan, ShowHelp, ShowVersion, UsageError };

    Action action = Action::UsageError;
    ScanOptions options;  // for Scan
    QString text;         // the help text, the version line, or what is wrong
};

// arguments as QCoreApplication::arguments() gives them, the program first; rawArguments the same
// as the system passed them, whose bytes the files keep (when empty, the files are the arguments
// in UTF-8).
CommandLine parseCommandLine(const QStringList& arguments,
                             const std::vector<std::string>& rawArguments = {});

}  // namespace vellicor
