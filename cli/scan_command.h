// vellicor-scan from its command line to its exit status: parse, load the dictionary, then read
// and print every board in order. Needs a QCoreApplication; main thread.
#pragma once

#include <QStringList>
#include <string>
#include <vector>

namespace vellicor {

enum ExitStatus : int {
    kAllScanned = 0,
    kNotAllScanned = 1,  // a FILE was not a screenshot, or could not be read
    kWrongUsage = 2,
    kOutputFailed = 3,  // standard output could not be written (a full disk, a closed file)
};

// arguments as QCoreApplication::arguments() gives them; rawArguments the same as the system passed
// them (argv), so that a file name that is not UTF-8 still opens. Writes the reports to standard
// output and the errors to standard error.
int runScanCommand(const QStringList& arguments, const std::vector<std::string>& rawArguments);

}  // namespace vellicor
