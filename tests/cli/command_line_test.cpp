// Every command line of command_lines/cases.txt through the built tool: its exit status and both
// outputs byte for byte as command_lines/<name>.golden recorded them (the help, the version, and
// what the tool says of each kind of wrong option or value). A change of wording is made on
// purpose, by running command_lines/capture.py and reviewing the diff.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tool_run.h"

namespace vellicor::test {
namespace {

struct CommandLineCase {
    std::string name;
    std::vector<std::string> arguments;
    friend void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }
};

// \xHH a byte, \t a tab, \\ a backslash.
std::string unescape(const std::string& text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            if (text[i + 1] == 'x' && i + 3 < text.size()) {
                bytes += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
                i += 3;
                continue;
            }
            if (text[i + 1] == 't' || text[i + 1] == '\\') {
                bytes += text[i + 1] == 't' ? '\t' : '\\';
                ++i;
                continue;
            }
        }
        bytes += text[i];
    }
    return bytes;
}

std::vector<CommandLineCase> cases() {
    std::ifstream listing(VELLICOR_COMMAND_LINES_DIR "/cases.txt");
    std::vector<CommandLineCase> all;
    std::string line;
    while (std::getline(listing, line)) {
        if (line.empty() || line.front() == '#')
            continue;
        CommandLineCase c;
        std::size_t start = 0;
        std::size_t tab = line.find('\t');
        c.name = line.substr(0, tab);
        while (tab != std::string::npos) {
            start = tab + 1;
            tab = line.find('\t', start);
            c.arguments.push_back(unescape(line.substr(start, tab - start)));
        }
        all.push_back(std::move(c));
    }
    return all;
}

std::string contentsOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A run as capture.py writes it.
std::string recorded(const ToolRun& run) {
    return "exit " + std::to_string(run.status) + "\nstdout " + std::to_string(run.out.size()) +
           " bytes\n" + run.out + "\nstderr " + std::to_string(run.err.size()) + " bytes\n" +
           run.err + "\n";
}

class CommandLineGolden : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineGolden, StatusAndOutputsAsRecorded) {
    const CommandLineCase& c = GetParam();
    const std::string golden =
        contentsOf(std::string(VELLICOR_COMMAND_LINES_DIR "/") + c.name + ".golden");
    ASSERT_FALSE(golden.empty()) << "no " << c.name << ".golden";
    EXPECT_EQ(recorded(runTool(c.arguments, nullptr, "vellicor-scan")), golden);
}

TEST(CommandLineCases, AreThere) {
    EXPECT_GT(cases().size(), 100u);
}

INSTANTIATE_TEST_SUITE_P(Recorded, CommandLineGolden, ::testing::ValuesIn(cases()),
                         [](const auto& row) {
                             std::string name = row.param.name;
                             for (char& c : name) {
                                 if (c == '-')
                                     c = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace vellicor::test
