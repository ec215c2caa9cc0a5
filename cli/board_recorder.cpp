/*
 * Keeps a copy of each board array as it arrives and hands the same pointer on to the board state,
 * so that the copies can later be joined into tiles for printing.
 */
#include "board_recorder.h"

#include <algorithm>

namespace vellicor {

void BoardRecorder::setValueClasses(const std::vector<int>* values) {
    // Null leaves the last copy in place, yet is still passed on to the state.
    if (values != nullptr)
        values_ = *values;
    state_.setValueClasses(values);
}

void BoardRecorder::setColors(const std::vector<Color>* colors) {
    if (colors != nullptr)
        colors_ = *colors;
    state_.setColors(colors);
}

void BoardRecorder::setCharacters(const std::vector<std::string>* letters) {
    if (letters != nullptr)
        letters_ = *letters;
    state_.setCharacters(letters);
}

std::vector<ReportedTile> BoardRecorder::tiles() const {
    // An array not yet set has size 0, which gives no tiles; sizes 25, 25 and 24 give 24.
    const std::size_t count = std::min({values_.size(), colors_.size(), letters_.size()});
    std::vector<ReportedTile> tiles;
    tiles.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        tiles.push_back({letters_[i], colors_[i], values_[i], std::nullopt, false, true});
    return tiles;
}

}  // namespace vellicor
