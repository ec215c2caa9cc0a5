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
    long peakKilobytes = 0;  // the child's peak resident memory
};

ToolRun runTool(const std::vector<std::string>& arguments);

}  // namespace vellicor::test
