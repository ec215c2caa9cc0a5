// Arbitrary bytes as a game file (the game memory on disk, and in the web page's storage): reading
// either fails and says why, or gives a record that writes back to a file which reads again to
// the same played words and position, and writes to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "vellicor/game/game_file.h"

namespace {

// The name the file gives itself on its "letters" line, as the page reads a stored file: the
// reader must refuse every other name, and this one is what lets a file be read at all.
std::string nameIn(std::string_view text) {
    constexpr std::string_view kLetters = "\nletters ";
    const std::size_t at = text.find(kLetters);
    if (at == std::string_view::npos)
        return "CATSZDOGEZQQQQQQQQQQQQQQQ";
    const std::size_t begin = at + kLetters.size();
    return std::string(text.substr(begin, text.find('\n', begin) - begin));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string name = nameIn(text);
    std::string error;
    const auto record = vellicor::game::readGameFile(text, name, &error);
    if (!record) {
        if (error.empty())
            std::abort();  // a refusal always says why
        return 0;
    }
    const std::string written = vellicor::game::writeGameFile(*record);
    const auto again = vellicor::game::readGameFile(written, name, &error);
    if (!again || again->name() != record->name() || again->played() != record->played() ||
        again->lastPosition() != record->lastPosition() ||
        vellicor::game::writeGameFile(*again) != written) {
        std::abort();
    }
    return 0;
}
