// vellicor-scan from its command line to its exit status: parse, load the dictionary, then read
// and print every board in order. Main thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vellicor {

enum ExitStatus : int {
    kAllScanned = 0,
    kNotAllScanned = 1,  // a FILE was not a screenshot, or could not be read
    kWrongUsage = 2,
    kOutputFailed = 3,  // standard output could not be written (a full disk, a closed file)
};

// arguments: the command line as the system passed it (argv), so that a file name that is not UTF-8
// still opens; version: the version line's number. Writes the reports to standard output and the
// errors to standard error.
int runScanCommand(const std::vector<std::string>& arguments, std::string_view version);

}  // namespace vellicor
