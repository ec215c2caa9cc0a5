/*
 * Turns a tab-separated table of transcribed boards into TruthRow records. Each line is split at
 * tabs, then its fifth field at whitespace into key=value items, from which letters and role codes
 * are taken. The value classes are not read but derived from the roles.
 */
#include "truth_table.h"

#include <cctype>
#include <fstream>
#include <ostream>
#include <sstream>

namespace vellicor::test {

namespace {

std::string withoutSlashes(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c != '/')
            out.push_back(c);
    }
    return out;
}

std::string valueClassesOf(const std::string& roles) {
    std::string values;
    // Case matters: only lowercase 'r' gives 2, so "gbBrR" becomes "10020".
    for (const char code : roles)
        values.push_back(code == 'g' ? '1' : code == 'r' ? '2' : '0');
    return values;
}

}  // namespace

void PrintTo(const TruthRow& row, std::ostream* out) {
    *out << row.file;
}

std::vector<TruthRow> readTruthTable(const std::string& folder) {
    std::vector<TruthRow> rows;
    std::ifstream in(folder + "/TRUTH.tsv");
    std::string line;
    // With a missing file this read fails, and so does the loop's, leaving the result empty.
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream cells(line);
        for (std::string field; std::getline(cells, field, '\t');)
            fields.push_back(field);
        if (fields.size() < 5 || fields[0].empty())
            continue;
        TruthRow row;
        row.file = fields[0];
        // std::stoi throws when the field does not start with a number, so a malformed size stops
        // the whole read.
        row.width = std::stoi(fields[1]);
        row.height = std::stoi(fields[2]);
        row.theme = fields[3];
        row.defaultColours = row.theme == "default";
        std::stringstream truth(fields[4]);
        for (std::string item; truth >> item;) {
            // rfind from position 0 matches only at the start; both keys are 8 characters long,
            // hence substr(8).
            if (item.rfind("letters=", 0) == 0)
                row.letters = withoutSlashes(item.substr(8));
            if (item.rfind("colours=", 0) == 0) {
                row.roles = withoutSlashes(item.substr(8));
                row.values = valueClassesOf(row.roles);
            }
        }
        if (fields.size() > 5)
            row.notes = fields[5];
        rows.push_back(row);
    }
    return rows;
}

std::string testNameOfFile(const std::string& file) {
    std::string name;
    for (const char c : file) {
        // The cast matters because isalnum is undefined for negative char values. Other characters
        // are dropped: "a-b/1.png" gives "a_b_1png".
        if (std::isalnum(static_cast<unsigned char>(c)))
            name.push_back(c);
        else if (c == '/' || c == '-')
            name.push_back('_');
    }
    return name;
}

}  // namespace vellicor::test
