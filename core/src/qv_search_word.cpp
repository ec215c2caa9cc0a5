// placeholder until the letter pool lands
#include "vellicor/qv_search_word.h"
namespace vellicor {
QVSearchWord::QVSearchWord(std::string_view b, std::string_view) : QVWord(b) {}
std::int32_t QVSearchWord::testAnagramm(const QVWord&) const { return 1; }
}  // namespace vellicor
