// placeholder until the word-list reader lands
#include "vellicor/word_lists.h"
namespace vellicor {
std::vector<std::filesystem::path> wordListFiles(const std::filesystem::path&) { return {}; }
std::vector<QVWord> parseWordList(std::string_view) { return {}; }
}  // namespace vellicor
