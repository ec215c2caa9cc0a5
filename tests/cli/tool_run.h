// Runs the built vellicor-scan as a child process with arguments passed byte for byte (file names
// that are not UTF-8 included) and collects its exit status and both outputs. One call at a time
// per thread.
#pragma once

#include <string>
#include <vector>

namespace vellicor::test {

struct ToolRun {
    int status = -1;  // the exit status; -1 when the tool did not exit normally
    std::string out;
    std::string err;
    // The child's peak resident memory in kilobytes. An upper bound: the child starts in the
    // test's own memory, so the test's peak at the time of the start counts too.
    long peakKilobytes = 0;
};

// standardOutput, when given, is a file the tool's standard output is opened on for writing (such
// as /dev/full) in place of the collected output. programName, when given, is the tool's argv[0]
// (as a shell gives the name it found on PATH) in place of the binary's path.
ToolRun runTool(const std::vector<std::string>& arguments, const char* standardOutput = nullptr,
                const char* programName = nullptr);

}  // namespace vellicor::test
