/*
 * Works out the largest square board that each of two arrangements allows and places board and
 * list for the better one. Beside wins only with a strictly larger board, so a tie stays stacked.
 */
#include "screen_layout.h"

#include <algorithm>

namespace vellicor {

namespace {

// The board's side with the list above it.
int stackedSide(QSize area) {
    const int underBanner = area.height() - ScreenLayout::kBannerHeight;
    // At 320 x 568, 518 lies under the banner; its quarter, 129, beats 110 and leaves 389, so the
    // width of 320 decides.
    const int list = std::max(ScreenLayout::kShortestList, underBanner / 4);
    return std::max(0, std::min(area.width(), underBanner - list));
}

// The board's side with the list to its left.
int besideSide(QSize area) {
    return std::max(0, std::min(area.height(), area.width() - ScreenLayout::kNarrowestList));
}

}  // namespace

ScreenFrames ScreenLayout::arrange(QSize area) {
    const int stacked = stackedSide(area);
    const int beside = besideSide(area);
    ScreenFrames frames;
    if (beside > stacked) {
        frames.sideBySide = true;
        frames.board = QRect(area.width() - beside, (area.height() - beside) / 2, beside, beside);
        frames.list = QRect(0, 0, area.width() - beside, area.height());
        return frames;
    }
    frames.board = QRect((area.width() - stacked) / 2, area.height() - stacked, stacked, stacked);
    frames.list = QRect(0, 0, area.width(), area.height() - stacked);
    return frames;
}

}  // namespace vellicor
