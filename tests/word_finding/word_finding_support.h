// Helpers for the word-finding tests: boards as letters and value classes, the shipped word list,
// and a scratch folder of word lists that disappears with the test.
#pragma once

#include <filesystem>
#include <string>

#include "../support/temp_folder.h"

namespace vellicor::testing {

// The full word list that ships in resources/.
inline std::filesystem::path shippedWordList() {
    return std::filesystem::path(VELLICOR_RESOURCES_DIR) / "en.txt";
}

// A board in board order: 25 capital letters and 25 value classes.
struct Board {
    std::string letters;
    std::string classes;
};

}  // namespace vellicor::testing
