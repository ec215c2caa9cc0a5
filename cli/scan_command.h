// vellicor-scan from its command line to its exit status: parse, load the dictionary, then read
// and print every board in order. Needs a QCoreApplication; main thread.
#pragma once

#include <QStringList>

namespace vellicor {

enum ExitStatus : int {
    kAllScanned = 0,
    kNotAllScanned = 1,  // a FILE was not a screenshot, or could not be read
    kWrongUsage = 2,
};

// arguments as QCoreApplication::arguments() gives them. Writes the reports to standard output and
// the errors to standard error.
int runScanCommand(const QStringList& arguments);

}  // namespace vellicor
