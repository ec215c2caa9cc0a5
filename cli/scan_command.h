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

// What a scan does once its output is all out and its game files are written and synced: return
// its status with everything taken down, or end the process with that status at once, leaving the
// kernel to take back the memory and the idle threads whole. Taking them down one by one costs a
// typed board's run about a tenth of its time: each large buffer unmapped is a TLB shootdown to
// every thread still alive.
enum class ScanEnd { Return, ExitProcess };

// arguments: the command line as the system passed it (argv), so that a file name that is not UTF-8
// still opens; version: the version line's number. Writes the reports to standard output and the
// errors to standard error.
int runScanCommand(const std::vector<std::string>& arguments, std::string_view version,
                   ScanEnd end = ScanEnd::Return);

}  // namespace vellicor
