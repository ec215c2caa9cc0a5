// placeholder until the word record lands
#include "vellicor/qv_word.h"
namespace vellicor {
QVWord::QVWord(std::string_view text) : word_(text) {}
std::int32_t QVWord::getBuchstabeAtPosition(std::int32_t) const { return 0; }
bool QVWord::checkIfEnthaelt(const QVWord&) const { return false; }
std::uint32_t QVWord::letterMask() const { return 0; }
std::vector<std::uint8_t> QVWord::encodeWithCoder() const { return {}; }
// Refuses all input, even the empty bytes encodeWithCoder yields, and leaves the string untouched,
// so callers must test the optional, not look for a message.
std::optional<QVWord> QVWord::initWithCoder(std::span<const std::uint8_t>, std::string*) { return std::nullopt; }
}  // namespace vellicor
