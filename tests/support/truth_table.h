// The boards transcribed by hand beside a folder of real screenshots (its TRUTH.tsv): one row per
// picture with its size, theme, letters and role codes. Plain values; read once per test program.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vellicor::test {

struct TruthRow {
    std::string file;  // relative to the folder
    int width = 0;
    int height = 0;
    std::string theme;
    bool defaultColours = false;  // the game's default theme
    std::string letters;          // 25, row by row, without the slashes
    std::string roles;            // 25 role codes (g, b, B, r, R)
    std::string values;           // 25 value classes as digits: r 2, g 1, others 0
    std::string notes;            // the sixth column, where there is one
};

// Keeps GoogleTest from printing the record's bytes in test names and failures.
void PrintTo(const TruthRow& row, std::ostream* out);

// The rows of folder/TRUTH.tsv after its header; none when the file is missing. Lines of fewer
// than five fields are passed over.
std::vector<TruthRow> readTruthTable(const std::string& folder);

// A test name made of a picture's path: its letters and digits, '/' and '-' as '_'.
std::string testNameOfFile(const std::string& file);

}  // namespace vellicor::test
